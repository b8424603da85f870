// The grid on screen: the lazy model keeps Qt's model contract, the footer counter follows the
// current row, totals and hidden columns, frozen columns, the PDF export.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/desktop/desktop.h"
#include "host/desktop/grid.h"
#include "host/services/grid_export.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

class GridTest : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        view = std::make_unique<DataView>(catalog);
        ASSERT_TRUE(view->setDataObject("d_test_list"));
    }
    std::filesystem::path temp(const std::string& name) {
        auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests";
        std::filesystem::create_directories(dir);
        return dir / name;
    }
    std::unique_ptr<DataView> view;
};

TEST_F(GridTest, ModelKeepsQtsContractThroughGrowingAndDetaching) {
    GridTableModel model(view.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    fill(*view, 5);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "2,000.00");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名称"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    view->setItem(2, "amt", Value(Decimal::fromInt(7)));
    model.refresh();
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "7.00");
    model.detach();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
}

TEST_F(GridTest, LongListsReachTheViewInBatchesAndARowTheWindowChoosesIsReachableAtOnce) {
    fill(*view, GridTableModel::kBatch * 2 + 10);
    GridView grid(*view);
    GridTableModel& model = *grid.model();
    EXPECT_EQ(model.rowCount(), GridTableModel::kBatch);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * GridTableModel::kBatch);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const long last = view->rowCount();
    view->setRow(last);
    grid.refresh();
    EXPECT_EQ(model.rowCount(), last);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(grid.table()->currentIndex().row(), last - 1);
    EXPECT_EQ(model.index(static_cast<int>(last - 1), 0).data().toString(), QString("C%1").arg(last));
}

TEST_F(GridTest, FooterCounterFollowsTheCurrentRowByClickKeyAndModel) {
    fill(*view, 4);
    GridView grid(*view);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* table = grid.table();
    const QRect third = table->visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(view->getRow(), 3);
    EXPECT_EQ(grid.footerLabel()->text(), QStringLiteral("第 3 行 / 共 4 行"));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(view->getRow(), 4);
    EXPECT_EQ(grid.footerLabel()->text(), QStringLiteral("第 4 行 / 共 4 行"));
    // The window moves the row itself: the grid follows on the next refresh.
    view->setRow(1);
    grid.refresh();
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_EQ(grid.footerLabel()->text(), QStringLiteral("第 1 行 / 共 4 行"));
}

TEST_F(GridTest, TotalsStripShowsTheSummaryUnderItsColumnAndHiddenItemsStayOffScreen) {
    fill(*view, 3);
    GridView grid(*view);
    grid.show();
    QTableView* totals = grid.summaryStrip();
    ASSERT_EQ(totals->model()->rowCount(), 1);
    EXPECT_EQ(totals->model()->index(0, 2).data().toString(), "6,000.00");
    EXPECT_EQ(totals->model()->index(0, 0).data().toString(), QStringLiteral("合计"));
    EXPECT_TRUE(grid.table()->isColumnHidden(3));
    EXPECT_FALSE(grid.table()->isColumnHidden(2));
    // Columns keep one width in the grid and in its totals strip.
    grid.table()->setColumnWidth(2, 171);
    EXPECT_EQ(totals->columnWidth(2), 171);
}

TEST_F(GridTest, LockedColumnsStayInAFrozenViewOverTheGrid) {
    fill(*view, 3);
    GridView grid(*view);
    grid.resize(300, 200);
    grid.show();
    grid.setLockedColumns(1);
    auto frozen = grid.table()->findChildren<QTableView*>();
    ASSERT_EQ(frozen.size(), 1);
    EXPECT_TRUE(frozen[0]->isVisible());
    EXPECT_FALSE(frozen[0]->isColumnHidden(0));
    EXPECT_TRUE(frozen[0]->isColumnHidden(1));
    EXPECT_EQ(frozen[0]->width(), grid.table()->columnWidth(0) + 2);
    grid.setLockedColumns(0);
    EXPECT_FALSE(frozen[0]->isVisible());
}

TEST_F(GridTest, PdfExportWritesACompleteFileAndOtherEndingsAreRefused) {
    fill(*view, 40);
    const auto pdf = temp("grid.pdf");
    std::string error;
    ASSERT_TRUE(writePdf(*view, pdf.string(), error)) << error;
    auto head = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::string s(5, '\0');
        in.read(s.data(), 5);
        return s;
    };
    EXPECT_EQ(head(pdf), "%PDF-");
    EXPECT_NE(exportGrid(*view, temp("grid.txt").string()), "");
    EXPECT_FALSE(std::filesystem::exists(temp("grid.txt")));
}

}  // namespace
}  // namespace acp::desktop_testing
