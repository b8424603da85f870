#pragma once
// The Qt application of the desktop tests (offscreen), a small catalog view with rows made in
// memory, and a session on the desktop presenter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/dataview/builders.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/session.h"

namespace acp::desktop_testing {

// One application for the whole test program, never destroyed: Qt's own statics may be gone by the
// time a static destructor would run.
inline QApplication& qtApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "desktop_tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        installFonts();
        return a;
    }();
    return *app;
}

// d_test_list: code, name, amount; the footer counts "第 n 行 / 共 m 行", the summary sums the amounts.
inline ViewDef listView() {
    ViewDef d;
    d.name = "d_test_list";
    d.columns = {{"code", ValueType::Text, 6},
                 {"name", ValueType::Text, 20},
                 {"amt", ValueType::Decimal, 0},
                 {"secret", ValueType::Text, 4}};
    using namespace viewdef;
    d.detail = {item("代码", "code"), item("名称", "name"), item("金额", "amt", Align::Right, "#,##0.00"),
                hiddenItem("内部", "secret")};
    d.footer = {compute("counter", "'第 ' + currentrow() + ' 行 / 共 ' + rowcount() + ' 行'", "name")};
    d.summary = {label("total_t", "合计"),
                 compute("total", "sum(amt for all)", "amt", Align::Right, "#,##0.00")};
    return d;
}

class QtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApp();
        ASSERT_EQ(catalog.add(listView()), "");
    }
    // Fills a data view of d_test_list with `rows` rows: code "Cnnn", amount n.
    static void fill(DataView& view, long rows) {
        for (long r = 1; r <= rows; ++r) {
            const long row = view.insertRow(0);
            view.setItem(row, "code", Value(std::string("C") + std::to_string(r)));
            view.setItem(row, "name", Value(gbk("供应商") + std::to_string(r)));
            view.setItem(row, "amt", Value(Decimal::parse(std::to_string(r * 1000)).value()));
            view.setItem(row, "secret", Value(std::string("x")));
        }
    }
    Catalog catalog;
    DesktopPresenter presenter;
};

// Answers the first modal window of type T once it is the active one, however long it takes to come
// (a loaded machine may paint a progress dialog first): a single timer shot could find none and
// leave the dialog waiting for ever. The watch ends with the object.
template <typename T>
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(T&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal) return;
            watch_.stop();
            answered_ = true;
            answer_(*modal);
        });
        watch_.start(5);
    }
    bool answered() const { return answered_; }

  private:
    std::function<void(T&)> answer_;
    QTimer watch_;
    bool answered_ = false;
};

}  // namespace acp::desktop_testing
