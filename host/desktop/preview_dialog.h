#pragma once
// The host preview window on screen: the page model drawn one page at a time (any size of list
// previews at once), with zoom, page turning, printing and PDF export.
#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace acp {

class DesktopPresenter;
class w_sys_dwpreview;
class PageCanvas;

class PreviewDialog : public QDialog {
    Q_OBJECT
  public:
    PreviewDialog(w_sys_dwpreview& window, DesktopPresenter& presenter, QWidget* parent = nullptr);
    void refresh();
    void detach();
    int zoomPercent() const { return zoom_; }
    void setZoomPercent(int percent);
    // The zoom follows the window: the page's width, or the whole page, fills the view.
    enum class Fit { None, Width, Page };
    void setFit(Fit fit);
    PageCanvas* canvas() const { return canvas_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // PageUp, PageDown, Home and End turn pages even in the page box; Ctrl+wheel zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void gesture(void (*act)(w_sys_dwpreview&));
    void exportPdf();
    // The zoom at which the paper's width (or its whole page) fills the view.
    int fittingZoom(Fit fit) const;
    // PageUp, PageDown, Home and End: the page before, after, the first, the last.
    bool turnPage(int key);
    // To the next listed zoom up (direction > 0) or down.
    void stepZoom(int direction);

    w_sys_dwpreview* window_;
    DesktopPresenter& presenter_;
    PageCanvas* canvas_;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* page_;
    QLabel* pages_;
    QComboBox* zoomBox_;
    int zoom_ = 100;
    Fit fit_ = Fit::None;
};

}  // namespace acp
