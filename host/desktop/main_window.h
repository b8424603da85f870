#pragma once
// The desktop's main window: the menu of the inquiries and the sheets they open.
#include <QMainWindow>
#include <functional>

#include "host/runtime/encoded_text.h"

class QMdiArea;
class QMdiSubWindow;

namespace acp {

class DesktopPresenter;
class Window;
class WindowView;

// The inquiries the main menu offers: class name and caption.
struct Inquiry {
    const char* className;
    const char* caption;
};
inline constexpr Inquiry kInquiries[] = {
    {"w_acp401", "应付单据查询"}, {"w_acp402", "供应商总账"}, {"w_acp403", "供应商余额表"},
    {"w_acp404", "账龄分析"},     {"w_acp405", "数据核对"},   {"w_acp406", "总分核对"},
    {"w_acp407", "对账单"},
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(DesktopPresenter& presenter);
    ~MainWindow() override;
    QMdiArea* area() const { return area_; }
    QMdiSubWindow* sheetOf(const WindowView& view) const;
    // Opens the database named (UTF-8) in place of the current one, a new session over it; "" or a
    // clear error. Set by the program; without it the 打开数据库… command is not offered.
    std::function<Utf8(const std::string& url)> onOpenDatabase;
    std::string database;  // the one open now, as the user named it ("" = the demo database)
    // The 关于 box's text: the program, its version and what it offers.
    static QString aboutText();

  protected:
    // Quitting closes every window of the model first, so nothing on screen outlives its model.
    void closeEvent(QCloseEvent* event) override;

  private:
    void showAbout();
    void openDatabase();
    void addSheet(Window& window, WindowView& view);
    // 平铺 and 层叠, within the main window as it is.
    void tileSheets();
    void cascadeSheets();

    DesktopPresenter& presenter_;
    QMdiArea* area_;
};

// Shows the main window on `presenter` (its session set) and runs the application until the user
// quits; `started` (if any) runs once the window shows. Every window of the model is closed before the
// screens go, whichever way the application ends. Returns the application's exit code.
int runMainWindow(DesktopPresenter& presenter, const std::function<void(MainWindow&)>& started = {});

}  // namespace acp
