#include "host/desktop/preview_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <optional>

#include "host/desktop/desktop.h"
#include "host/desktop/export_command.h"
#include "host/desktop/page_paint.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/text.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

// Must stay ascending: its ends are the zoom limits, and the wheel uses binary search on it.
constexpr std::array kZooms = {25, 50, 75, 100, 125, 150, 200, 300};
// Negative, so they cannot collide with a percentage in the box's item data.
constexpr int kFitWidth = -1, kFitPage = -2;  // the zoom list's fitting entries

// The page box: a number past the last page is taken as the last, not refused as typed.
class PageBox : public QSpinBox {
  public:
    explicit PageBox(QWidget* parent) : QSpinBox(parent) {}

  protected:
    QValidator::State validate(QString& text, int& pos) const override {
        bool number = false;
        const int n = text.trimmed().toInt(&number);
        if (number && n > maximum()) return QValidator::Acceptable;
        return QSpinBox::validate(text, pos);
    }
    int valueFromText(const QString& text) const override {
        bool number = false;
        const int n = text.trimmed().toInt(&number);
        return number ? std::clamp(n, minimum(), maximum()) : QSpinBox::valueFromText(text);
    }
};

}  // namespace

// One page on white paper, scaled by the zoom.
class PageCanvas : public QWidget {
  public:
    static constexpr int kMargin = 16;
    explicit PageCanvas(QWidget* parent) : QWidget(parent) {}

    // Keeps its own copy of the one page, so painting needs no view. Without a view, or with a
    // number out of range, page_ stays empty and blank paper is drawn.
    void show(const DataView* view, const PageSetup& setup, int pageNumber, int zoom) {
        // At 96 dpi and 150 % this is about 5.67 pixels per mm, so paper 210 mm wide becomes 1190
        // pixels.
        pxPerMm_ = logicalDpiX() / 25.4 * zoom / 100.0;
        fontScale_ = zoom / 100.0;
        paper_ =
            QSize(static_cast<int>(setup.widthMm * pxPerMm_), static_cast<int>(setup.heightMm * pxPerMm_));
        page_.reset();
        if (view) {
            PageModel model = view->pages(setup);
            if (pageNumber >= 1 && pageNumber <= model.pageCount()) page_ = model.page(pageNumber);
        }
        setFixedSize(paper_ + QSize(2 * kMargin, 2 * kMargin));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QRect paper(QPoint(kMargin, kMargin), paper_);
        p.fillRect(paper.translated(4, 4), QColor(0, 0, 0, 70));
        p.fillRect(paper, Qt::white);
        if (!page_) return;
        // paintPage draws from the painter's origin, so that moves to the paper's corner.
        p.translate(paper.topLeft());
        paintPage(p, *page_, pxPerMm_, fontScale_);
    }

  private:
    std::optional<Page> page_;
    QSize paper_;
    double pxPerMm_ = 1, fontScale_ = 1;
};

PreviewDialog::PreviewDialog(w_sys_dwpreview& window, DesktopPresenter& presenter, QWidget* parent)
    : QDialog(parent), window_(&window), presenter_(presenter) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    // The buttons' mnemonics, and the keys of printing and zooming everywhere else.
    QAction* print = bar->addAction(qtext(window.cb_print.text()), this,
                                    [this] { gesture([](w_sys_dwpreview& w) { w.cb_print.click(); }); });
    print->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_P), QKeySequence::Print});
    bar->addAction(QStringLiteral("导出 PDF…"), this, [this] { exportPdf(); });
    bar->addSeparator();
    bar->addAction(qtext(window.cb_prior.text()), this,
                   [this] { gesture([](w_sys_dwpreview& w) { w.cb_prior.click(); }); });
    page_ = new PageBox(this);
    page_->setMinimum(1);
    page_->setKeyboardTracking(false);
    page_->installEventFilter(this);
    bar->addWidget(page_);
    pages_ = new QLabel(this);
    pages_->setContentsMargins(4, 0, 8, 0);
    bar->addWidget(pages_);
    bar->addAction(qtext(window.cb_next.text()), this,
                   [this] { gesture([](w_sys_dwpreview& w) { w.cb_next.click(); }); });
    connect(page_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!window_ || n == window_->currentPage) return;
        presenter_.dispatch(*window_, [this, n] {
            window_->currentPage = std::clamp(n, 1, std::max(1, window_->pageCount));
        });
    });
    bar->addSeparator();
    zoomBox_ = new QComboBox(this);
    zoomBox_->addItem(QStringLiteral("适合宽度"), kFitWidth);
    zoomBox_->addItem(QStringLiteral("适合页面"), kFitPage);
    for (int z : kZooms) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomBox_->setCurrentIndex(zoomBox_->findData(100));
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) {
        const int z = zoomBox_->itemData(i).toInt();
        if (z == kFitWidth || z == kFitPage) {
            setFit(z == kFitWidth ? Fit::Width : Fit::Page);
        } else {
            setZoomPercent(z);
        }
    });
    bar->addWidget(new QLabel(QStringLiteral(" 缩放 "), this));
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    QAction* close = bar->addAction(qtext(window.cb_close.text()), this,
                                    [this] { gesture([](w_sys_dwpreview& w) { w.cb_close.click(); }); });
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    auto key = [this](const QList<QKeySequence>& keys, auto act) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, act);
        addAction(action);
    };
    key({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { stepZoom(1); });
    key({QKeySequence::ZoomOut}, [this] { stepZoom(-1); });
    key({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { setZoomPercent(100); });

    canvas_ = new PageCanvas(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll_, 1);
    scroll_->viewport()->installEventFilter(this);
    resize(1180, 860);
    refresh();
}

void PreviewDialog::gesture(void (*act)(w_sys_dwpreview&)) {
    if (!window_) return;
    // Taken before the dispatch because act may close the window, and detach then clears window_.
    w_sys_dwpreview& w = *window_;
    presenter_.dispatch(w, [&w, act] { act(w); });
}

// Ends any fitting. 400 becomes 300; a value between the entries, such as 110, is used as it is
// while the box keeps its former entry.
void PreviewDialog::setZoomPercent(int percent) {
    fit_ = Fit::None;
    zoom_ = std::clamp(percent, kZooms.front(), kZooms.back());
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0) zoomBox_->setCurrentIndex(i);
    refresh();
}

void PreviewDialog::setFit(Fit fit) {
    fit_ = fit;
    if (fit == Fit::None) return;
    zoom_ = fittingZoom(fit);
    zoomBox_->setCurrentIndex(zoomBox_->findData(fit == Fit::Width ? kFitWidth : kFitPage));
    refresh();
}

// With 1000 pixels of room at 96 dpi, paper 210 mm wide (about 794 pixels) gives 1.259, cut to 125
// %. Fit::Page takes the smaller ratio so that both sides fit, unless the 25 % limit is reached.
int PreviewDialog::fittingZoom(Fit fit) const {
    if (!window_) return zoom_;
    // The paper at 100 %, with the canvas's margins, against the room the scroll area shows.
    const double pxPerMm = canvas_->logicalDpiX() / 25.4;
    const QSize room = scroll_->viewport()->size() - QSize(2 * PageCanvas::kMargin, 2 * PageCanvas::kMargin);
    const double byWidth = room.width() / (window_->setup.widthMm * pxPerMm);
    const double byHeight = room.height() / (window_->setup.heightMm * pxPerMm);
    const double z = fit == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    return std::clamp(static_cast<int>(z * 100), kZooms.front(), kZooms.back());
}

void PreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (fit_ != Fit::None) setFit(fit_);
}

void PreviewDialog::refresh() {
    if (!window_ || window_->isClosed()) return;
    setWindowTitle(qtext(window_->title));
    const int count = std::max(1, window_->pageCount);
    // Signals are blocked because valueChanged could dispatch, and dispatch refreshes again. The
    // maximum goes first, or a page beyond the old one would be cut back.
    page_->blockSignals(true);
    page_->setMaximum(count);
    page_->setValue(window_->currentPage);
    page_->blockSignals(false);
    pages_->setText(QStringLiteral("/ %1 页").arg(window_->pageCount));
    canvas_->show(window_->record.dw_datawindow_name, window_->setup, window_->currentPage, zoom_);
}

// After this, gestures and refresh do nothing and reject lets the dialog end. windowClosed calls
// it before done().
void PreviewDialog::detach() {
    window_ = nullptr;
}

void PreviewDialog::exportPdf() {
    if (!window_ || !window_->record.dw_datawindow_name) return;
    exportInteractively(*this, presenter_, *window_->record.dw_datawindow_name, ExportKind::Pdf,
                        utf8(reportTitle(*window_)));
}

void PreviewDialog::stepZoom(int direction) {
    // To the next listed zoom that way.
    int z = zoom_;
    if (direction > 0) {
        auto next = std::upper_bound(kZooms.begin(), kZooms.end(), zoom_);
        z = next == kZooms.end() ? kZooms.back() : *next;
    } else {
        auto prior = std::lower_bound(kZooms.begin(), kZooms.end(), zoom_);
        z = prior == kZooms.begin() ? kZooms.front() : *(prior - 1);
    }
    setZoomPercent(z);
}

bool PreviewDialog::turnPage(int key) {
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        if (!window_) return true;
        const int page = key == Qt::Key_Home ? 1 : std::max(1, window_->pageCount);
        presenter_.dispatch(*window_, [this, page] { window_->currentPage = page; });
        return true;
    }
    if (key == Qt::Key_PageDown) {
        gesture([](w_sys_dwpreview& w) { w.cb_next.click(); });
        return true;
    }
    if (key == Qt::Key_PageUp) {
        gesture([](w_sys_dwpreview& w) { w.cb_prior.click(); });
        return true;
    }
    return false;
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    // The page box would step by ten the other way round; the pages turn as everywhere else.
    if (watched == page_ && event->type() == QEvent::KeyPress)
        return turnPage(static_cast<QKeyEvent*>(event)->key());
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
        const int steps = wheel->angleDelta().y() / 120;
        if (steps != 0) stepZoom(steps);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewDialog::keyPressEvent(QKeyEvent* event) {
    if (turnPage(event->key())) return;
    switch (event->key()) {
        case Qt::Key_Escape:
            // Takes the close button's path; QDialog's own handling of Esc would call reject().
            gesture([](w_sys_dwpreview& w) { w.cb_close.click(); });
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void PreviewDialog::reject() {
    // The close box closes the window in the model; the presenter then ends the dialog.
    if (window_ && !window_->isClosed()) {
        w_sys_dwpreview& w = *window_;
        presenter_.dispatch(w, [&w] { w.closeWindow(); });
    }
    // A completed closing has cleared window_ through windowClosed and detach. If the window
    // stayed open, window_ is still set and the dialog stays too.
    if (!window_) QDialog::reject();
}

}  // namespace acp
