/*
 * Builds the main window: a menu of inquiries above an area of sheets, one for each window the
 * presenter hands over. A menu entry goes to the presenter, which answers through its onSheet
 * hook; addSheet then wraps the view in a menu bar, a toolbar if it has none, and a Sheet. Closing
 * runs from the model outwards: the window closes first, then onSheetClosed finds its sheet by the
 * view and removes it. The hooks capture this main window, so the constructor sets them, the
 * destructor clears them, and the presenter must outlive both.
 */
#include "host/desktop/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "host/desktop/database_settings.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/window_view.h"
#include "host/runtime/db_message.h"
#include "host/runtime/session.h"
#include "host/runtime/version.h"
#include "host/runtime/window.h"

namespace acp {

namespace {

// A sheet's close box closes the window in the model first; the model then removes the sheet.
class Sheet : public QMdiSubWindow {
  public:
    Sheet(WindowView& view, DesktopPresenter& presenter) : view_(view), presenter_(presenter) {}
    WindowView& view() const { return view_; }

  protected:
    // While the model's window is open the event is refused and the window is asked to close
    // through the presenter, so a window that stays open keeps its sheet. Qt gets the event only
    // when there is no window or it is closed already.
    void closeEvent(QCloseEvent* event) override {
        if (Window* w = view_.window(); w && !w->isClosed()) {
            event->ignore();
            presenter_.dispatch(*w, [w] { w->closeWindow(); });
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }

  private:
    WindowView& view_;
    DesktopPresenter& presenter_;
};

}  // namespace

MainWindow::MainWindow(DesktopPresenter& presenter) : presenter_(presenter), area_(new QMdiArea(this)) {
    setObjectName("acp_main");
    Session* session = presenter.session();
    setWindowTitle(session ? qtext(session->gs_title_ts) : QStringLiteral("应付查询"));
    area_->setViewMode(QMdiArea::SubWindowView);
    area_->setBackground(QColor(0x5b, 0x6e, 0x86));
    setCentralWidget(area_);

    QMenu* inquiries = menuBar()->addMenu(QStringLiteral("应付查询(&A)"));
    inquiries->setObjectName("menu_inquiries");
    for (const Inquiry& inquiry : kInquiries) {
        QAction* a = inquiries->addAction(QString::fromUtf8(inquiry.caption));
        a->setObjectName(inquiry.className);
        const std::string name = inquiry.className, caption = inquiry.caption;
        connect(a, &QAction::triggered, this,
                [this, name, caption] { presenter_.openFromMenu(name, caption); });
    }
    inquiries->addSeparator();
    QAction* openDb =
        inquiries->addAction(QStringLiteral("打开数据库(&O)…"), this, [this] { openDatabase(); });
    openDb->setObjectName("open_database");
    // Asked each time the menu opens, because onOpenDatabase is a public member that can only be
    // set after this constructor has run.
    connect(inquiries, &QMenu::aboutToShow, openDb,
            [this, openDb] { openDb->setVisible(bool(onOpenDatabase)); });
    inquiries->addSeparator();
    QAction* quit = inquiries->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    quit->setObjectName("quit");

    QMenu* windows = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    windows->setObjectName("menu_windows");
    // The arrangements, then the open windows by their titles, the active one checked.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        // Rebuilt at every opening, so titles and the check mark are current. Clearing deletes the
        // menu's old actions, and with them the sheet pointers they captured.
        windows->clear();
        windows->addAction(QStringLiteral("层叠(&C)"), this, [this] { cascadeSheets(); });
        windows->addAction(QStringLiteral("平铺(&T)"), this, [this] { tileSheets(); });
        windows->addAction(QStringLiteral("关闭当前(&L)"), area_, &QMdiArea::closeActiveSubWindow);
        const QList<QMdiSubWindow*> open = area_->subWindowList();
        if (!open.isEmpty()) windows->addSeparator();
        int n = 0;
        for (QMdiSubWindow* sheet : open) {
            QAction* a = windows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sheet->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sheet == area_->activeSubWindow());
            connect(a, &QAction::triggered, area_, [this, sheet] { area_->setActiveSubWindow(sheet); });
        }
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    QAction* about = help->addAction(QStringLiteral("关于(&A)…"), this, [this] { showAbout(); });
    about->setObjectName("about");

    statusBar()->showMessage(QStringLiteral("从“应付查询”菜单打开查询"));
    presenter.mainWidget = this;
    presenter.onSheet = [this](Window& window, WindowView& view) { addSheet(window, view); };
    presenter.onSheetClosed = [this](WindowView& view) {
        if (QMdiSubWindow* sheet = sheetOf(view)) {
            // A maximised sheet has the area's size, not one the user chose, so it is not
            // remembered. The key is the object name, which addSheet sets to the window's class
            // name and uses again to look the size up.
            if (!sheet->isMaximized())
                presenter_.rememberSize(sheet->objectName().toStdString(), sheet->size());
            // Deleted later, not here: the close may have begun in this sheet's own closeEvent,
            // which is still on the stack. Hiding takes it off the screen meanwhile.
            sheet->hide();
            sheet->deleteLater();
        }
    };
    resize(1280, 820);
}

// The hooks go before the base class deletes the area and its sheets, so the presenter cannot call
// into a half-destroyed window.
MainWindow::~MainWindow() {
    presenter_.onSheet = nullptr;
    presenter_.onSheetClosed = nullptr;
    presenter_.mainWidget = nullptr;
}

// Both places are filled by one arg call, so a percent sign in the version text is not taken for
// the second place. The version is escaped because the box shows rich text.
QString MainWindow::aboutText() {
    QStringList captions;
    for (const Inquiry& inquiry : kInquiries) captions << QString::fromUtf8(inquiry.caption);
    return QStringLiteral("<b>应付查询</b><br>版本 %1<br><br>%2")
        .arg(QString::fromStdString(versionText()).toHtmlEscaped(), captions.join(QStringLiteral("、")));
}

void MainWindow::showAbout() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("关于应付查询"), aboutText(), QMessageBox::Ok, this);
    box.setObjectName("about_box");
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

// The refusals and the question come before onOpenDatabase is called, and the name is stored only
// after it returns an empty error. A cancelled or failed attempt thus leaves `database` and the
// remembered address as they were.
void MainWindow::openDatabase() {
    if (!onOpenDatabase) return;
    const std::string url = askForDatabase(this, database);
    if (url.empty()) return;
    // Has to come before the address is used further: it is repeated in the error message and the
    // status bar and handed to rememberDatabase.
    if (carriesPassword(url)) {
        presenter_.tell("地址中不能写密码：请去掉密码，由环境变量 ACP_DB_PASSWORD 提供。"_gbk_text);
        return;
    }
    // Another database closes the windows open on this one: the clerk says so first.
    if (!area_->subWindowList().isEmpty()) {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("打开数据库"),
                        QStringLiteral("打开另一个数据库将关闭所有已打开的窗口。是否继续？"),
                        QMessageBox::NoButton, this);
        ask.setObjectName("ask_close_windows");
        QPushButton* go = ask.addButton(QStringLiteral("关闭窗口并打开(&Y)"), QMessageBox::AcceptRole);
        // Cancel is the default button, so Enter alone closes nothing. Leaving the box by Escape
        // counts as cancelling too, since only a click on `go` carries on.
        ask.setDefaultButton(ask.addButton(QStringLiteral("取消(&N)"), QMessageBox::RejectRole));
        ask.exec();
        if (ask.clickedButton() != go) return;
    }
    if (const Utf8 error = onOpenDatabase(url); !error.empty()) {
        presenter_.tell(
            databaseMessage(gbk(Utf8("无法打开数据库 " + url +
                                     "。请检查地址是否正确、数据库是否可用；仍然失败时请联系系统管理员。")),
                            gbk(error)));
        return;
    }
    database = url;
    rememberDatabase(url);
    statusBar()->showMessage(QStringLiteral("已打开数据库 %1").arg(QString::fromStdString(url)));
}

// The main window goes on closing whatever closeAll did; no result is asked for.
void MainWindow::closeEvent(QCloseEvent* event) {
    presenter_.closeAll();
    QMainWindow::closeEvent(event);
}

namespace {

// The sheets an arrangement moves: shown, neither minimised nor maximised.
QList<QMdiSubWindow*> arrangedSheets(const QMdiArea& area) {
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* s : area.subWindowList()) {
        // Hidden sheets include those onSheetClosed has hidden but Qt has not deleted yet; they
        // must not take up a place.
        if (!s->isVisible() || s->isMinimized()) continue;
        // Back to normal size first, so that the caller's geometry applies to an ordinary sheet.
        if (s->isMaximized()) s->showNormal();
        out << s;
    }
    return out;
}

}  // namespace

// Qt's own arrangements grow the main window until every sheet has the room its layout asks for
// (beyond the screen with a few wide lists); these keep to the room there is, a sheet cut where its
// controls need more.
void MainWindow::tileSheets() {
    const QList<QMdiSubWindow*> sheets = arrangedSheets(*area_);
    if (sheets.isEmpty()) return;
    const QRect room = area_->viewport()->rect();
    const auto n = static_cast<int>(sheets.size());
    // The grid is as near to square as the count allows: 5 sheets give 3 columns and 2 rows, and
    // the 2 sheets of the last row take half the width each.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, column = i % columns;
        // The last row's sheets share its whole width.
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        // Edges are worked out from the whole width instead of adding up rounded widths, so no gap
        // is left: 3 sheets in 1000 pixels have edges at 0, 333, 666 and 1000, each right edge
        // being the next left one.
        const int left = room.left() + room.width() * column / inRow;
        const int right = room.left() + room.width() * (column + 1) / inRow;
        const int top = room.top() + room.height() * row / rows;
        const int bottom = room.top() + room.height() * (row + 1) / rows;
        // QRect counts its bottom right corner as inside, hence the - 1: edges 0 and 333 cover
        // pixels 0 to 332.
        sheets[i]->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    }
}

void MainWindow::cascadeSheets() {
    const QList<QMdiSubWindow*> sheets = arrangedSheets(*area_);
    if (sheets.isEmpty()) return;
    const QRect room = area_->viewport()->rect();
    const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sheets.front()));
    // Each sheet one title bar below and right of the one before, three quarters of the room.
    const QSize size = QSize(room.width() * 3 / 4, room.height() * 3 / 4);
    int k = 0;
    for (QMdiSubWindow* sheet : sheets) {
        QPoint at(k * step, k * step);
        // A sheet that would reach past the room starts again at the corner. In a room of 1200 by
        // 800 with a step of 30, sheets are 900 by 600; the seventh ends at 780, the eighth would
        // end at 810 and goes back to the top left.
        if (at.x() + size.width() > room.width() || at.y() + size.height() > room.height()) {
            k = 0;
            at = QPoint(0, 0);
        }
        sheet->setGeometry(QRect(room.topLeft() + at, size));
        // Raised in the order placed, so each sheet lies over the one before and leaves its title
        // bar in sight.
        sheet->raise();
        ++k;
    }
}

// Compares addresses, not contents; null when no sheet holds the view, which onSheetClosed takes
// as nothing to do.
QMdiSubWindow* MainWindow::sheetOf(const WindowView& view) const {
    for (QMdiSubWindow* s : area_->subWindowList())
        if (auto* sheet = dynamic_cast<Sheet*>(s); sheet && &sheet->view() == &view) return s;
    return nullptr;
}

// Ownership follows Qt's parents: the view and the bars belong to the container, the container to
// the sheet and the sheet to the area. Deleting the sheet therefore deletes whatever is still in
// it.
void MainWindow::addSheet(Window& window, WindowView& view) {
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(container);
    // Keeps the bar inside the sheet on platforms that would move a native one to the top of the
    // screen.
    bar->setNativeMenuBar(false);
    QMenu* commands = bar->addMenu(QStringLiteral("功能(&F)"));
    for (QAction* a : view.commandActions()) commands->addAction(a);
    if (!view.exportActions().empty()) {
        QMenu* out = bar->addMenu(QStringLiteral("导出(&E)"));
        for (QAction* a : view.exportActions()) out->addAction(a);
    }
    layout->setMenuBar(bar);
    // Windows without a toolbar control of their own get one for their commands.
    QToolBar* tools = nullptr;
    if (!view.findChild<QToolBar*>()) {
        tools = new QToolBar(container);
        tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (QAction* a : view.commandActions()) tools->addAction(a);
        layout->addWidget(tools);
    }
    // The commands replaced go with their actions; the new ones join.
    connect(&view, &WindowView::commandsChanged, commands, [&view, commands, tools] {
        for (QAction* a : view.commandActions()) commands->addAction(a);
        if (tools)
            for (QAction* a : view.commandActions()) tools->addAction(a);
    });
    view.setParent(container);
    layout->addWidget(&view, 1);

    auto* sheet = new Sheet(view, presenter_);
    sheet->setObjectName(QString::fromStdString(window.className()));
    sheet->setWidget(container);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The signal reports later changes only, so the present title is copied by hand first.
    sheet->setWindowTitle(view.windowTitle());
    connect(&view, &QWidget::windowTitleChanged, sheet, &QWidget::setWindowTitle);
    area_->addSubWindow(sheet);
    // As large as its columns need within the main window, or as the user last left this window.
    const QSize frame = sheet->sizeHint() - container->sizeHint();
    // An invalid size means none was chosen. Width and height are limited separately: a remembered
    // 1500 by 600 in an area of 1280 by 760 becomes 1280 by 600.
    const QSize chosen = presenter_.chosenSize(window.className());
    sheet->resize((chosen.isValid() ? chosen : container->sizeHint() + frame).boundedTo(area_->size()));
    sheet->show();
    area_->setActiveSubWindow(sheet);
}

// `main` is a local, so it and its hooks are still there for the closeAll after the event loop. On
// an ordinary quit closeEvent has called closeAll already, so the second call must cope with
// nothing left open.
int runMainWindow(DesktopPresenter& presenter, const std::function<void(MainWindow&)>& started) {
    MainWindow main(presenter);
    main.show();
    if (started) started(main);
    const int status = QApplication::exec();
    // Ended some other way than by closing the main window (the application was told to quit).
    presenter.closeAll();
    return status;
}

}  // namespace acp
