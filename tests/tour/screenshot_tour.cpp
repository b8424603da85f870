// The desktop's screenshot tour: the real desktop on the demo database, driven by timers through
// every inquiry, its pictures saved into a folder (tools/screenshots.sh runs it under Xvfb).
//
//   acp_screenshot_tour OUTPUT_DIR [--db URL]
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <set>

#include "app/database.h"
#include "app/host_setup.h"
#include "host/desktop/desktop.h"
#include "host/desktop/export_command.h"
#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/page_paint.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/session.h"

namespace acp {
namespace {

// Opens each inquiry in turn, confirms its dialog with what it shows, and saves pictures of the
// dialog, the result window and its print preview into a folder; then quits.
class Tour : public QObject {
  public:
    Tour(MainWindow& main, DesktopPresenter& presenter, const QString& dir)
        : main_(main), presenter_(presenter), dir_(dir) {
        QDir().mkpath(dir_);
        presenter_.onModalShown = [this](Window& w, QDialog& d) { answer(w, d); };
        presenter_.onPrintRequested = [this](DataView& view) {
            const QString path = dir_ + "/" + QString::number(++shot_).rightJustified(2, '0') + "_print.pdf";
            acp::Utf8 error;
            const bool ok = writePdf(view, path.toStdString(), error);
            std::cout << (ok ? "printed " + path.toStdString() : "print failed: " + error.str()) << std::endl;
            savePage(view, 1, "printed_page1");
            return ok;
        };
        presenter_.onMessageShown = [this](QMessageBox& box) {
            box.setProperty("tourAnswers", true);
            QTimer::singleShot(300, &box, [this, &box] {
                save(box.grab(), "message");
                box.accept();
            });
        };
    }
    void start() {
        QTimer::singleShot(400, this, [this] { next(); });
        // A question the desktop asks on its own (not through the presenter) is shown and declined.
        connect(&questions_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w);
                    box && box->isVisible() && !box->property("tourAnswers").toBool()) {
                    box->setProperty("tourAnswers", true);
                    save(box->grab(), "question");
                    for (QAbstractButton* b : box->buttons())
                        if (box->buttonRole(b) == QMessageBox::RejectRole) b->click();
                }
        });
        questions_.start(400);
    }

  private:
    // A printed page as a picture at 120 dots an inch, as the printer gets it.
    void savePage(const DataView& view, int number, const QString& name) {
        PageSetup setup;
        setup.zoom = view.zoom();
        const PageModel model = view.pages(setup);
        const double pxPerMm = 120 / 25.4;
        QImage image(
            QSize(static_cast<int>(setup.widthMm * pxPerMm), static_cast<int>(setup.heightMm * pxPerMm)),
            QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(static_cast<int>(pxPerMm * 1000));
        image.setDotsPerMeterY(static_cast<int>(pxPerMm * 1000));
        QPainter painter(&image);
        paintPage(painter, model.page(number), pxPerMm);
        painter.end();
        save(QPixmap::fromImage(image), name);
    }

    void save(const QPixmap& picture, const QString& name) {
        const QString path =
            dir_ + "/" + QString::number(++shot_).rightJustified(2, '0') + "_" + name + ".png";
        if (picture.save(path)) std::cout << "saved " << path.toStdString() << std::endl;
    }

    void answer(Window& window, QDialog& dialog) {
        QTimer::singleShot(500, &dialog, [this, &window, &dialog] {
            if (window.isClosed()) return;
            // A criteria dialog shows its pick list once: the first look-up box's pick gesture.
            if (window.className().ends_with("_01") && !picked_.contains(window.className())) {
                picked_.insert(window.className());
                for (Control* c : window.controls())
                    if (auto* box = dynamic_cast<uo_singleedit*>(c);
                        box && box->isLookup() && box->visible()) {
                        presenter_.dispatch(window, [box] { box->pick(); });
                        break;
                    }
            }
            if (window.isClosed()) return;
            // The first criteria dialog by keyboard alone: the focus at each Tab stop.
            if (window.className() == "w_acp401_01" && !tabbed_) {
                tabbed_ = true;
                dialog.activateWindow();
                if (!QTest::qWaitForWindowActive(&dialog))
                    std::cout << "the dialog did not become active" << std::endl;
                for (int stop = 1; stop <= 12; ++stop) {
                    if (QWidget* focused = dialog.focusWidget()) QTest::keyClick(focused, Qt::Key_Tab);
                    QCoreApplication::processEvents();
                    save(dialog.grab(), QStringLiteral("w_acp401_01_tab%1").arg(stop));
                }
                // 已制单 ticked by its access key, shown underlined with the others; ticked off again
                // so the inquiry answers what the dialog showed.
                auto altV = [&dialog] {
                    QWidget* focused = dialog.focusWidget();
                    QTest::keyClick(focused ? focused : &dialog, Qt::Key_V, Qt::AltModifier);
                    QCoreApplication::processEvents();
                };
                altV();
                save(dialog.grab(), "w_acp401_01_alt_v");
                altV();
            }
            // The preview after its keys: the last page, zoomed in one step.
            if (window.className() == "w_sys_dwpreview" && finale_) {
                QTest::keyClick(&dialog, Qt::Key_End);
                QTest::keySequence(&dialog, QKeySequence(Qt::CTRL | Qt::Key_Plus));
                QCoreApplication::processEvents();
                save(dialog.grab(), "preview_end_zoomed");
            }
            save(dialog.grab(), QString::fromStdString(window.className()));
            presenter_.dispatch(window, [&window] {
                // A criteria dialog is confirmed with its default button; other windows are closed.
                const bool criteria =
                    window.className().ends_with("_01") || window.className() == "w_sys_print_option";
                for (Control* c : window.controls())
                    if (auto* b = dynamic_cast<CommandButton*>(c);
                        criteria && b && b->isDefault && b->visible()) {
                        b->click();
                        return;
                    }
                window.closeWindow();
            });
        });
    }

    void next() {
        if (index_ >= std::size(kInquiries) && !finale_) {
            finale_ = true;
            QTimer::singleShot(200, this, [this] { shootArrangements(); });
            return;
        }
        if (index_ >= std::size(kInquiries)) {
            // Quit as a user does, with the last result window still open.
            std::cout << "quitting with " << main_.area()->subWindowList().size() << " result window(s) open"
                      << std::endl;
            main_.menuBar()->findChild<QAction*>("quit")->trigger();
            return;
        }
        current_ = kInquiries[index_++].className;
        presenter_.openFromMenu(current_.toStdString(), kInquiries[index_ - 1].caption);
        QTimer::singleShot(800, this, [this] { shootSheet(); });
    }

    void shootSheet() {
        QMdiSubWindow* sheet = main_.area()->activeSubWindow();
        if (!sheet || sheet->objectName() != current_) {
            std::cout << "no result window for " << current_.toStdString() << std::endl;
            QTimer::singleShot(100, this, [this] { next(); });
            return;
        }

        QTimer::singleShot(400, this, [this, sheet] {
            save(main_.grab(), current_);
            auto* view = sheet->findChild<WindowView*>();
            if (view && current_ == "w_acp401") shootCancelledExport(*view);
            // The lock command with the third column current, the list scrolled to its right end.
            if (GridView* grid = view ? view->activeGrid() : nullptr;
                grid && grid->model()->columnCount() > 2) {
                grid->table()->setCurrentIndex(grid->model()->index(0, 2));
                for (QAction* a : view->commandActions())
                    if (a->objectName() == "command_4") a->trigger();
                grid->table()->horizontalScrollBar()->setValue(
                    grid->table()->horizontalScrollBar()->maximum());
                QCoreApplication::processEvents();
                save(main_.grab(), current_ + "_locked");
                grid->table()->horizontalScrollBar()->setValue(0);
            }
            // The drill-down of the first row, where the window has one.
            if (view && view->window())
                if (auto* list = dynamic_cast<DataViewControl*>(view->window()->control("dw_1"));
                    list && list->rowCount() > 0)
                    presenter_.dispatch(*view->window(), [list] { list->doubleClickRow(1); });
            // The numbered commands after the first (pop-ups, detail), then preview, print and the
            // filter-and-sort window, each answered by answer().
            if (view)
                for (QAction* a : view->commandActions())
                    if (a->objectName().startsWith("ue_cus_") && a->objectName() != "ue_cus_1") a->trigger();
            // Preview, print and the filter-and-sort window, each answered by answer().
            for (const char* command : {"command_1", "command_2", "command_3"})
                if (view)
                    for (QAction* a : view->commandActions())
                        if (a->objectName() == command) a->trigger();
            if (view && index_ < std::size(kInquiries))
                for (QAction* a : view->commandActions())
                    if (a->objectName() == "command_5") a->trigger();  // close
            QTimer::singleShot(300, this, [this] { next(); });
        });
    }

    // Six sheets tiled, then cascaded, in the main window as it is; then the preview after its keys.
    void shootArrangements() {
        for (std::size_t i = 0; main_.area()->subWindowList().size() < 6 && i < 12; ++i) {
            const Inquiry& inquiry = kInquiries[i % std::size(kInquiries)];
            presenter_.openFromMenu(inquiry.className, inquiry.caption);
        }
        auto* menu = main_.findChild<QMenu*>("menu_windows");
        for (const QString& caption : {QStringLiteral("平铺(&T)"), QStringLiteral("层叠(&C)")}) {
            emit menu->aboutToShow();
            for (QAction* a : menu->actions())
                if (a->text() == caption) a->trigger();
            QCoreApplication::processEvents();
            save(main_.grab(), caption.startsWith(QStringLiteral("平铺")) ? "tiled_six" : "cascaded_six");
        }
        if (QMdiSubWindow* sheet = main_.area()->activeSubWindow())
            if (auto* view = sheet->findChild<WindowView*>())
                for (QAction* a : view->commandActions())
                    if (a->objectName() == "command_1") a->trigger();
        QTimer::singleShot(300, this, [this] { next(); });
    }

    // The list's PDF export with its progress on screen, cancelled: the dialog, then the main window
    // with the note in its status line.
    void shootCancelledExport(WindowView& view) {
        GridView* grid = view.activeGrid();
        if (!grid || !grid->model()->dataView()) return;
        QTimer watch;
        bool cancelled = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(w);
                    p && !cancelled && p->objectName() == "task_progress" && p->value() > 0) {
                    // The export may end before its dialog's delay: shown at once for the picture.
                    p->show();
                    QCoreApplication::processEvents();
                    save(p->grab(), "export_progress");
                    cancelled = true;
                    p->cancel();
                }
        });
        watch.start(0);
        exportToFile(view, presenter_, *grid->model()->dataView(), ExportKind::Pdf,
                     dir_ + "/cancelled_export.pdf");
        watch.stop();
        QCoreApplication::processEvents();
        save(main_.grab(), "export_cancelled");
    }

    MainWindow& main_;
    DesktopPresenter& presenter_;
    QString dir_;
    QString current_;
    std::size_t index_ = 0;
    int shot_ = 0;
    std::set<std::string> picked_;
    bool tabbed_ = false;  // the Tab stops of the first dialog are shown once
    bool finale_ = false;  // the arrangements and the preview's keys, after the inquiries
    QTimer questions_;
};

}  // namespace
}  // namespace acp

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: acp_screenshot_tour OUTPUT_DIR [--db URL]" << std::endl;
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::string url = argc >= 4 && std::string(argv[2]) == "--db" ? argv[3] : "";
    std::string path;
    if (acp::Utf8 e = acp::resolveDatabase(url, path); !e.empty()) {
        std::cerr << "acp_screenshot_tour: " << e << std::endl;
        return 2;
    }
    acp::Host host;
    if (acp::Utf8 e = host.prepare(path); !e.empty()) {
        std::cerr << "acp_screenshot_tour: " << e << std::endl;
        return 2;
    }
    std::unique_ptr<acp::Tour> tour;
    int one = 1;
    const int status = acp::runDesktop(
        one, argv, [&host](acp::Presenter& presenter) -> acp::Session& { return host.start(presenter); },
        [&tour, dir](acp::MainWindow& main, acp::DesktopPresenter& presenter) {
            tour = std::make_unique<acp::Tour>(main, presenter, dir);
            tour->start();
        });
    std::cout << "the desktop ended with status " << status << std::endl;
    return status;
}
