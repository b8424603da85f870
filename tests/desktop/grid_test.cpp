// The grid on screen: the lazy model keeps Qt's model contract, the footer counter follows the
// current row, totals and hidden columns, frozen columns, the PDF export.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/desktop/desktop.h"
#include "host/desktop/export_command.h"
#include "host/desktop/grid.h"
#include "host/services/grid_export.h"
#include "qt_fixture.h"
#include "tests/desktop/generated_list.h"
#include "tests/support/private_device.h"

namespace acp::desktop_testing {
namespace {

// Fixture for the grid tests: each test gets a fresh DataView on d_test_list, fills it, and mostly
// puts a GridView over it to compare what the widgets show with what the view holds. Rows count
// from 1 in the DataView and from 0 in Qt's models, so view row 2 is model row 1. Column 0 holds
// the code, 1 the name, 2 the amount, and 3 is hidden on screen.
class GridTest : public QtTest {
  protected:
    // The base sets up first, because the view is built on the catalog. A failed ASSERT here keeps
    // the test body from running on a view without its definition.
    void SetUp() override {
        QtTest::SetUp();
        view = std::make_unique<DataView>(catalog);
        ASSERT_TRUE(view->setDataObject("d_test_list"));
    }
    // Creates the folder but neither the file nor any folder inside name, and clears nothing.
    // Files from an earlier run are therefore still there, and a test that takes a file's
    // existence as proof has to remove it first.
    std::filesystem::path temp(const std::string& name) {
        auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests";
        std::filesystem::create_directories(dir);
        return dir / name;
    }
    // Grids and models are locals of the test bodies, so they are gone before the view they point
    // to.
    std::unique_ptr<DataView> view;
};

TEST_F(GridTest, ModelKeepsQtsContractThroughGrowingAndDetaching) {
    // The model starts on an empty view, so the growth from 0 to 5 rows happens under the tester's
    // eyes.
    GridTableModel model(view.get());
    // The tester listens to the model's signals, so it must exist before the first change. Fatal
    // mode aborts the run at a breach of the contract instead of logging it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    fill(*view, 5);
    // Filling changes the DataView; the model is told to catch up by refresh().
    model.refresh();
    EXPECT_EQ(model.rowCount(), 5);
    // Four columns, including the one the grid hides: hiding is done by the table, not by leaving
    // the column out of the model.
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "2,000.00");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名称"));
    // The role also carries vertical alignment bits; the mask leaves the horizontal part to
    // compare.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    view->setItem(2, "amt", Value(Decimal::fromInt(7)));
    model.refresh();
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "7.00");
    // After detach() the model must answer as an empty one, although the view still has its five
    // rows.
    model.detach();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
}

TEST_F(GridTest, CtrlEndAndTheScrollBarReachTheLastOfAMillionRowsAtOnce) {
    ASSERT_EQ(catalog.add(generatedListView()), "");
    // `starved` is left unset, so the source gives all its rows without pausing. It is declared
    // before the list that keeps using it, and so outlives it.
    GeneratedRows source(1000000);
    DataView list(catalog);
    ASSERT_TRUE(list.setDataObject("d_generated_list"));
    list.setTransObject(&source);
    ASSERT_EQ(list.retrieve({}), 1000000);
    GridView grid(list);
    grid.resize(900, 500);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* table = grid.table();
    EXPECT_EQ(table->model()->rowCount(), 1000000);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    // The same row in both counts: index 999999 in the table is row 1000000 in the list, and the
    // footer uses the list's number.
    EXPECT_EQ(table->currentIndex().row(), 999999);
    EXPECT_EQ(list.getRow(), 1000000);
    EXPECT_EQ(grid.footerLabel()->text(), QStringLiteral("记录数1000000/1000000"));
    // The last row is on screen, under the number it has.
    EXPECT_EQ(table->rowAt(table->viewport()->height() - 2), 999999);
    EXPECT_EQ(table->model()->headerData(999999, Qt::Vertical, Qt::DisplayRole).toInt(), 1000000);
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(list.getRow(), 1);
    // The scroll bar's end is the list's end; its middle the middle row.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    // rowAt() gives -1 below the last row, so probing two pixels above the bottom edge also shows
    // that no empty space follows the list.
    EXPECT_EQ(table->rowAt(table->viewport()->height() - 2), 999999);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    // The maximum falls short of the row count by about one screenful, so half of it lands a
    // little under 500000: with 20 rows in sight, near 499990. Hence the tolerance.
    EXPECT_NEAR(table->rowAt(0), 500000, 20);
    // A row the window chooses is current and shown at once.
    list.setRow(777777);
    grid.refresh();
    EXPECT_EQ(table->currentIndex().row(), 777776);
    // The generator numbers its documents from 0, so list row 777777 carries 777776, padded to
    // eleven digits.
    EXPECT_EQ(table->model()->index(777776, 0).data().toString(), QStringLiteral("YF00000777776"));
}

TEST_F(GridTest, AClickOnAHeadingSortsByItsColumnAndAgainDescending) {
    fill(*view, 4);
    // The filled amounts rise with the rows, so an ascending sort would otherwise look the same as
    // no sort at all.
    view->setItem(2, "amt", Value(Decimal::fromInt(-5)));  // the smallest, second in arrival order
    GridView grid(*view);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.table()->horizontalHeader();
    // Clicks the middle of the heading, away from the edges where a press would start resizing the
    // column. The click goes to the header's viewport, whose coordinates sectionViewportPosition()
    // gives.
    auto clickHeading = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // Joins a column's texts in the model's row order, so one comparison checks both the values
    // and their order.
    auto column = [&](int c) {
        QStringList shown;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            shown << grid.model()->index(r, c).data().toString();
        return shown.join(' ');
    };
    clickHeading(2);
    EXPECT_EQ(column(2), "-5.00 1,000.00 3,000.00 4,000.00");
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeading(2);
    EXPECT_EQ(column(2), "4,000.00 3,000.00 1,000.00 -5.00");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The last click left column 2 descending; a different column has to start again at ascending,
    // not carry the direction over.
    clickHeading(0);
    EXPECT_EQ(column(0), "C1 C2 C3 C4");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(GridTest, FooterCounterFollowsTheCurrentRowByClickKeyAndModel) {
    fill(*view, 4);
    GridView grid(*view);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* table = grid.table();
    // visualRect() answers in viewport coordinates, which is why the click below is sent to the
    // viewport and not to the table.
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
    // 1,000 + 2,000 + 3,000 from the three filled rows.
    EXPECT_EQ(totals->model()->index(0, 2).data().toString(), "6,000.00");
    EXPECT_EQ(totals->model()->index(0, 0).data().toString(), QStringLiteral("合计"));
    EXPECT_TRUE(grid.table()->isColumnHidden(3));
    EXPECT_FALSE(grid.table()->isColumnHidden(2));
    // Columns keep one width in the grid and in its totals strip.
    grid.table()->setColumnWidth(2, 171);
    EXPECT_EQ(totals->columnWidth(2), 171);
}

// A total is drawn in bold: its column is as wide as the bold text and the cell's margins need, so
// no total is cut.
TEST_F(GridTest, ATotalWiderThanItsRowsShowsWholeInItsBoldFont) {
    for (int r = 1; r <= 2; ++r) {
        // insertRow() returns the number of the new row, which setItem() needs.
        const long row = view->insertRow(0);
        view->setItem(row, "amt", Value(Decimal::parse("600000000000.00").value()));
    }
    GridView grid(*view);
    grid.show();
    QTableView* totals = grid.summaryStrip();
    const QString total = totals->model()->index(0, 2).data().toString();
    ASSERT_EQ(total, "1,200,000,000,000.00");
    // Measured in the strip's own font, with 8 pixels for the margins. Two rows of
    // 600,000,000,000.00 add up to a total two characters longer than either, so a column sized by
    // its rows alone would be too narrow.
    EXPECT_LE(totals->fontMetrics().horizontalAdvance(total) + 8, totals->columnWidth(2))
        << "the bold total needs " << totals->fontMetrics().horizontalAdvance(total);
}

TEST_F(GridTest, TheTotalsKeepTheirPlaceAsRowNumbersGainADigitAndTheirCaptionStaysWithLockedColumns) {
    // Nine rows keep the row numbers at one digit, so that growing to 120 widens the vertical
    // header and pushes the columns right.
    fill(*view, 9);
    GridView grid(*view);
    grid.resize(300, 250);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* table = grid.table();
    QTableView* totals = grid.summaryStrip();
    // The amounts' total stands under the amounts, whatever the row numbers' width.
    auto linedUp = [&] {
        // Pending layout work is done first, or the positions read would be the old ones.
        QCoreApplication::processEvents();
        // Each viewport begins to the right of its own vertical header, so both positions are
        // mapped to the grid before they are compared.
        const int amounts = table->viewport()->mapTo(&grid, QPoint(table->columnViewportPosition(2), 0)).x();
        const int total = totals->viewport()->mapTo(&grid, QPoint(totals->columnViewportPosition(2), 0)).x();
        return amounts == total;
    };
    EXPECT_TRUE(linedUp());
    // A new retrieval with more rows: the numbers gain two digits, the totals move along.
    for (int r = 10; r <= 120; ++r) view->insertRow(0);
    grid.refresh();
    EXPECT_TRUE(linedUp());
    // Scrolling to the end changes nothing.
    const int numbers = table->verticalHeader()->width();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    // The width has to allow for the largest row number from the start; if it followed the rows in
    // sight, the columns would jump while scrolling.
    EXPECT_EQ(table->verticalHeader()->width(), numbers);
    EXPECT_TRUE(linedUp());
    // Locked first column, the list scrolled to its right end: 合计 is still in sight.
    grid.setLockedColumns(1);
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    // The frozen part of the strip is a table view that is a child of the strip, so it can be
    // found this way.
    auto frozenTotals = totals->findChildren<QTableView*>();
    ASSERT_EQ(frozenTotals.size(), 1u);
    EXPECT_TRUE(frozenTotals[0]->isVisible());
    EXPECT_FALSE(frozenTotals[0]->isColumnHidden(0));
    EXPECT_TRUE(frozenTotals[0]->isColumnHidden(1));
    EXPECT_EQ(frozenTotals[0]->model()->index(0, 0).data().toString(), QStringLiteral("合计"));
    // It sits just right of the row number header, inside the frame: where column 0 stands when
    // nothing is scrolled.
    EXPECT_EQ(frozenTotals[0]->x(), totals->verticalHeader()->width() + totals->frameWidth());
    grid.setLockedColumns(0);
    // Unlocking hides the frozen view without deleting it; the pointer found earlier is still used
    // here.
    EXPECT_FALSE(frozenTotals[0]->isVisible());
}

TEST_F(GridTest, LockedColumnsStayInAFrozenViewOverTheGrid) {
    fill(*view, 3);
    GridView grid(*view);
    grid.resize(300, 200);
    grid.show();
    grid.setLockedColumns(1);
    // Looked up after locking, and exactly one is expected: the overlay showing column 0 with the
    // later columns hidden.
    auto frozen = grid.table()->findChildren<QTableView*>();
    ASSERT_EQ(frozen.size(), 1);
    EXPECT_TRUE(frozen[0]->isVisible());
    EXPECT_FALSE(frozen[0]->isColumnHidden(0));
    EXPECT_TRUE(frozen[0]->isColumnHidden(1));
    EXPECT_EQ(frozen[0]->width(), grid.table()->columnWidth(0) + 2);
    grid.setLockedColumns(0);
    EXPECT_FALSE(frozen[0]->isVisible());
}

// A name cut by its column shows whole in a tooltip; one that fits shows none.
TEST_F(GridTest, ANameCutByItsColumnShowsWholeInATooltip) {
    fill(*view, 2);
    const QString longName = QStringLiteral("内蒙古自治区包头市北方重型机械制造厂有限责任公司");
    // Row 1 gets the long name and row 2 keeps its short one; tipAt() below counts the same rows
    // from 0.
    view->setItem(1, "name", Value(gbkText(longName)));
    GridView grid(*view);
    grid.resize(500, 200);
    grid.show();
    QTableView* table = grid.table();
    table->setColumnWidth(1, 90);
    QCoreApplication::processEvents();
    // Returns the tooltip a cell shows, or an empty string. An earlier tooltip can take a moment
    // to vanish, so its end is awaited, or its text would be taken for this cell's. The help event
    // is sent directly, with no hovering and no delay.
    auto tipAt = [&](int row) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0), longName);
    table->setColumnWidth(1, 400);
    EXPECT_EQ(tipAt(1), QString()) << "a name that fits needs no tooltip";
}

TEST_F(GridTest, PdfExportWritesACompleteFileAndOtherEndingsAreRefused) {
    fill(*view, 40);
    const auto pdf = temp("grid.pdf");
    Utf8 error;
    ASSERT_TRUE(writePdf(*view, pdf.string(), error)) << error;
    auto head = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::string s(5, '\0');
        in.read(s.data(), 5);
        return s;
    };
    EXPECT_EQ(head(pdf), "%PDF-");
    EXPECT_EQ(exportGrid(*view, temp("grid.txt").string()).kind, FileOutcome::Kind::WrongEnding);
    // The ending is refused before anything is written, so not even an empty file is left.
    EXPECT_FALSE(std::filesystem::exists(temp("grid.txt")));
}

TEST_F(GridTest, ExportsShowProgressCanBeCancelledAndSayWhatWasWrittenWhere) {
    fill(*view, 4500);
    QMainWindow main;
    main.show();
    const auto xlsx = temp("progress.xlsx"), pdf = temp("progress.pdf");
    // Later checks take the existence of these files as proof, so leftovers from an earlier run
    // must go.
    std::filesystem::remove(xlsx);
    std::filesystem::remove(pdf);
    // Every report reaches the dialog; the last one is all the rows.
    int reports = 0, last = 0;
    // A timer of 0 fires whenever events are processed, which during the blocking export happens
    // while it reports progress. The dialog is found by its object name.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* p = main.findChild<QProgressDialog*>("task_progress")) {
            ++reports;
            last = p->value();
        }
    });
    watch.start(0);
    const QString done =
        exportToFile(main, presenter, *view, ExportKind::Table, QString::fromStdString(xlsx.string()));
    // Stopped here so that the cancelled exports below do not alter the counts.
    watch.stop();
    EXPECT_EQ(done, QStringLiteral("已导出 4,500 行到 %1").arg(QString::fromStdString(xlsx.string())));
    EXPECT_EQ(main.statusBar()->currentMessage(), done);
    EXPECT_GE(reports, 2);
    EXPECT_EQ(last, 4500);
    ASSERT_TRUE(std::filesystem::exists(xlsx));
    // The size stands for the file's content in the check after the cancelled export.
    const auto written = std::filesystem::file_size(xlsx);
    // Cancelled at its first report: the earlier file stays as it was, no PDF appears.
    auto cancelAtOnce = [&] {
        QTimer::singleShot(0, &main, [&] {
            if (auto* p = main.findChild<QProgressDialog*>("task_progress")) p->cancel();
        });
    };
    // A different number of rows, so a file written in spite of the cancel would show in its size.
    fill(*view, 1000);
    cancelAtOnce();
    EXPECT_EQ(exportToFile(main, presenter, *view, ExportKind::Table, QString::fromStdString(xlsx.string())),
              QStringLiteral("导出已取消，未写入文件 %1。").arg(QString::fromStdString(xlsx.string())));
    EXPECT_EQ(std::filesystem::file_size(xlsx), written);
    cancelAtOnce();
    EXPECT_TRUE(exportToFile(main, presenter, *view, ExportKind::Pdf, QString::fromStdString(pdf.string()))
                    .startsWith("导出已取消"));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The same export without a cancel succeeds, so the earlier cancel leaves nothing behind that
    // stops the next one. A PDF is reported in pages, not rows.
    const QString pages =
        exportToFile(main, presenter, *view, ExportKind::Pdf, QString::fromStdString(pdf.string()));
    EXPECT_TRUE(pages.startsWith("已导出 ") && pages.contains(QStringLiteral(" 页到 ")))
        << pages.toStdString();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // No working file may remain after finished or cancelled exports. The leading dot in the
    // pattern matters: progress.xlsx itself does not match.
    for (const auto& entry : std::filesystem::directory_iterator(xlsx.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".progress."), std::string::npos) << entry.path();
}

// A file that cannot be written is said in the runtime's message box (its caption, through the
// session): what failed and what to do in Chinese, then the system's own text.
TEST_F(GridTest, AFailedExportIsTheRuntimesMessageInChineseWithTheSystemsText) {
    fill(*view, 3);
    QMainWindow main;
    main.show();
    // Keeps the traced events so the last one can be compared with the message box.
    struct Events : Trace {
        void event(const nlohmann::json& e) override { seen.push_back(e); }
        std::vector<nlohmann::json> seen;
    } trace;
    Session session(catalog, presenter);
    // The session is local while the presenter belongs to the fixture, so the link is undone at
    // the end of the test.
    presenter.setSession(&session);
    session.trace = &trace;
    // This text is expected as the message box's window title.
    session.gs_tsxx = "应付查询提示"_gbk_text;
    // A regular file where the second case's path needs a folder, which makes the system answer
    // "Not a directory".
    std::ofstream(temp("plain")) << "a file, not a folder";
    struct Case {
        std::string path;
        ExportKind kind;
        const char* reason;
    };
    std::vector<Case> cases{
        {temp("no-such-folder/list.xlsx").string(), ExportKind::Table, "No such file or directory"},
        {temp("plain/list.pdf").string(), ExportKind::Pdf, "Not a directory"},
    };
    std::filesystem::remove(temp("full"));  // a node an earlier run left
    // Where the device cannot be made, the disk-full case is left out and the other two still run.
    if (test_support::makeFullDevice(temp("full")))
        cases.push_back({temp("full").string(), ExportKind::Pdf, "No space left on device"});
    for (const Case& c : cases) {
        QStringList shown;
        // Records the box, then accepts it, since nobody is there to close it and the export would
        // go on waiting.
        presenter.onMessageShown = [&](QMessageBox& box) {
            shown << box.objectName() << box.windowTitle() << box.text();
            box.accept();
        };
        const QString path = QString::fromStdString(c.path);
        EXPECT_EQ(exportToFile(main, presenter, *view, c.kind, path), QString()) << c.path;
        // Comparing the whole list also proves that exactly one box appeared: a second would add
        // three more entries.
        EXPECT_EQ(shown, QStringList({"messagebox", QStringLiteral("应付查询提示"),
                                      QStringLiteral("无法写入文件 %1。请检查文件夹是否存在、是否有写入权限、"
                                                     "磁盘是否已满，或换一个文件名后重试。\n系统信息：%2")
                                          .arg(path, QString::fromUtf8(c.reason))}));
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(trace.seen.empty());
        EXPECT_EQ(trace.seen.back()["event"], "message") << "the message is traced as the module's are";
        EXPECT_EQ(QString::fromStdString(trace.seen.back()["text"]["text"].get<std::string>()),
                  shown.value(2));
    }
    // The handler refers to a list that ended with the loop, so it must not stay set.
    presenter.onMessageShown = nullptr;
    presenter.setSession(nullptr);
    std::filesystem::remove(temp("full"));
}

}  // namespace
}  // namespace acp::desktop_testing
