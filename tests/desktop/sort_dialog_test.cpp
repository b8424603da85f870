// The sort a list is in, whoever set it (a heading click, the filter and sort dialog, the view's
// own keys), is what the dialog shows and what the heading arrow tells, and it never moves a figure.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "host/desktop/grid.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/host_windows.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"
#include "tests/runtime/fake_transaction.h"

namespace acp::desktop_testing {
namespace {

constexpr const char* kSql = "select code, name, amt from sorted";

// Sorted by code of its own; a running total in arrival order and the total of all rows.
ViewDef sortedListView() {
    ViewDef d;
    d.name = "d_sorted_list";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval = kSql;
    d.columns = {{"code", ValueType::Text, 6}, {"name", ValueType::Text, 20}, {"amt", ValueType::Decimal, 0}};
    d.sort = {{"code", true}};
    using namespace viewdef;
    d.detail = {item("代码", "code"), item("名称", "name"), item("金额", "amt", Align::Right, "#,##0.00"),
                computed("累计", "running", "cumulativeSum(amt for all)", "#,##0.00")};
    d.summary = {compute("total", "sum(amt for all)", "amt", Align::Right, "#,##0.00")};
    return d;
}

class SortedSheet : public w_large {
  public:
    SortedSheet(Session& s, Transaction& db)
        : w_large(s, "w_sorted_sheet"), dw_1(*this, "dw_1", "d_sorted_list") {
        dw_1.setTransObject(&db);
    }
    void open() override {
        w_large::open();
        dw_1.retrieve({});
    }
    uo_dw_d dw_1;
};

class SortDialog : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        ASSERT_EQ(catalog.add(sortedListView()), "");
        // Arrival order C3, C1, C4, C2; the own sort shows them by code.
        db.results[kSql] = {{Value("C3"), Value(gbk("丙")), Value(Decimal::fromInt(300))},
                            {Value("C1"), Value(gbk("甲")), Value(Decimal::fromInt(-50))},
                            {Value("C4"), Value(gbk("丁")), Value(Decimal::fromInt(20))},
                            {Value("C2"), Value(gbk("乙")), Value(Decimal::fromInt(4000))}};
        session = std::make_unique<Session>(catalog, presenter);
        registerHostWindows(*session);
        session->registerWindow("w_sorted_sheet", [this](Session& s) {
            auto w = std::make_unique<SortedSheet>(s, db);
            sheet = w.get();
            return w;
        });
        presenter.setSession(session.get());
        presenter.onMessageShown = [this](QMessageBox& box) {
            messages << box.text();
            box.accept();
        };
        presenter.onModalShown = [this](Window&, QDialog& d) {
            auto f = std::move(answer);
            answer = nullptr;
            if (f) f(d);
        };
        ASSERT_TRUE(session->open("w_sorted_sheet"));
        grid = presenter.viewOf(*sheet)->gridOf(sheet->dw_1);
        ASSERT_TRUE(grid);
        grid->window()->resize(900, 400);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    }
    void TearDown() override {
        presenter.closeAll();
        presenter.setSession(nullptr);
    }
    void clickHeading(int column) {
        QHeaderView* header = grid->table()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // The rows as shown: code=running figure, in screen order.
    std::string rows() const {
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, 0).data().toString() + "=" +
                         grid->model()->index(r, 3).data().toString();
        return shown.join(' ').toStdString();
    }
    // The arrow the heading shows: "" for none, else the column's heading and A or D.
    std::string arrow() const {
        QHeaderView* header = grid->table()->horizontalHeader();
        if (!header->isSortIndicatorShown() || header->sortIndicatorSection() < 0) return {};
        const QString heading =
            grid->model()
                ->headerData(header->sortIndicatorSection(), Qt::Horizontal, Qt::DisplayRole)
                .toString();
        return (heading + (header->sortIndicatorOrder() == Qt::AscendingOrder ? " A" : " D")).toStdString();
    }
    // Opens 筛选排序 from the window's menu; `act` gets the two boxes and then OK is pressed. The sort
    // box's text on showing is returned.
    std::string query(const std::function<void(QLineEdit& filter, QLineEdit& sort)>& act) {
        std::string shown;
        answer = [&](QDialog& d) {
            auto* filter = d.findChild<QLineEdit*>("sle_filter");
            auto* sort = d.findChild<QLineEdit*>("sle_sort");
            ASSERT_TRUE(filter && sort);
            shown = sort->text().toStdString();
            shownFilter = filter->text().toStdString();
            act(*filter, *sort);
            QTest::mouseClick(d.findChild<QPushButton*>("cb_ok"), Qt::LeftButton);
            // Refused: the dialog stays for another try, which this one does not make.
            if (d.isVisible()) QTest::mouseClick(d.findChild<QPushButton*>("cb_cancel"), Qt::LeftButton);
        };
        for (QAction* a : presenter.viewOf(*sheet)->commandActions())
            if (a->text().contains(QStringLiteral("筛选排序"))) a->trigger();
        EXPECT_FALSE(answer) << "the dialog did not show";
        return shown;
    }
    static void retype(QLineEdit& box, const QString& text) {
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        // Typed as an input method hands over Chinese text: one key event carrying it.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&box, &typed);
    }

    testing::FakeTransaction db;
    std::unique_ptr<Session> session;
    SortedSheet* sheet = nullptr;
    GridView* grid = nullptr;
    std::function<void(QDialog&)> answer;
    std::string shownFilter;  // what the filter box said on the last showing
    QStringList messages;
};

// Each row's running figure follows the view's own order (by code), wherever the row is shown.
constexpr const char* kByCode = "C1=-50.00 C2=3,950.00 C3=4,250.00 C4=4,270.00";

TEST_F(SortDialog, TheDialogShowsTheSortInForceAndAFilterAloneKeepsItAndItsArrow) {
    EXPECT_EQ(rows(), kByCode);
    EXPECT_EQ(arrow(), "") << "the view's own order is no heading's";
    EXPECT_EQ(query([](QLineEdit&, QLineEdit&) {}), "代码 A");
    EXPECT_EQ(rows(), kByCode);

    clickHeading(2);
    clickHeading(2);
    EXPECT_EQ(arrow(), "金额 D");
    const std::string shown =
        query([](QLineEdit& filter, QLineEdit&) { retype(filter, QStringLiteral("金额 > 0")); });
    EXPECT_EQ(shown, "金额 D");
    EXPECT_EQ(rows(), "C2=3,950.00 C3=4,250.00 C4=4,270.00");
    EXPECT_EQ(arrow(), "金额 D");
    EXPECT_EQ(grid->summaryStrip()->model()->index(0, 2).data().toString(), "4,320.00");
    // Shown again, both in force; left as they are, both stay.
    EXPECT_EQ(query([](QLineEdit&, QLineEdit&) {}), "金额 D");
    EXPECT_EQ(shownFilter, "金额 > 0");
    EXPECT_EQ(rows(), "C2=3,950.00 C3=4,250.00 C4=4,270.00");

    // A new retrieval reads the rows again in the same sort, and the arrow stays.
    presenter.dispatch(*sheet, [this] { sheet->dw_1.retrieve({}); });
    EXPECT_EQ(rows(), "C2=3,950.00 C3=4,250.00 C4=4,270.00");
    EXPECT_EQ(arrow(), "金额 D");
    // A heading clicked again after the dialog turns the same sort round.
    clickHeading(2);
    EXPECT_EQ(arrow(), "金额 A");
    EXPECT_EQ(rows(), "C4=4,270.00 C3=4,250.00 C2=3,950.00");
}

TEST_F(SortDialog, ASortTheDialogChangesMovesTheArrowAndAClearedOneTakesItAway) {
    clickHeading(2);
    EXPECT_EQ(arrow(), "金额 A");
    EXPECT_EQ(query([](QLineEdit&, QLineEdit& sort) { retype(sort, QStringLiteral("名称 D, 代码")); }),
              "金额 A");
    EXPECT_EQ(arrow(), "名称 D");
    // 名称: 丙 < 丁 < 甲 < 乙 in GBK's order, turned round.
    EXPECT_EQ(rows(), "C2=3,950.00 C1=-50.00 C4=4,270.00 C3=4,250.00");
    EXPECT_EQ(query([](QLineEdit&, QLineEdit& sort) { retype(sort, QStringLiteral("累计")); }),
              "名称 D, 代码 A");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("running")) << messages[0].toStdString();
    EXPECT_EQ(arrow(), "名称 D") << "a refused sort changes nothing";
    EXPECT_EQ(query([](QLineEdit&, QLineEdit& sort) { retype(sort, QString()); }), "名称 D, 代码 A");
    EXPECT_EQ(arrow(), "");
    EXPECT_EQ(rows(), kByCode);
    EXPECT_EQ(grid->summaryStrip()->model()->index(0, 2).data().toString(), "4,270.00");
}

}  // namespace
}  // namespace acp::desktop_testing
