#pragma once
// A window of the model on screen: one Qt widget per control, placed by the control's geometry (or
// a form layout when the window gives none), its menu commands as actions. Gestures go to the
// model; refresh() brings the widgets in line with the model after every event.
#include <QWidget>
#include <vector>

#include "host/services/menu.h"

class QAction;
class QToolBar;

namespace acp {

class Window;
class Control;
class DataView;
class DesktopPresenter;
class GridView;

class WindowView : public QWidget {
    Q_OBJECT
  public:
    WindowView(Window& window, DesktopPresenter& presenter, QWidget* parent = nullptr);
    ~WindowView() override;

    Window* window() const { return window_; }
    // The window has closed: the view lets go of the model.
    void detach();
    void refresh();
    // The model moved the focus to `control`.
    void focusControl(const Control& control);
    QWidget* widgetOf(const Control& control) const;
    GridView* gridOf(const DataView& view) const;
    std::vector<GridView*> grids() const;
    // The grid the export commands act on: the focused one, else the largest shown.
    GridView* activeGrid() const;
    // The window's menu commands (numbered items, preview, print, query, lock, close) and exports.
    const std::vector<QAction*>& commandActions() const { return commands_; }
    const std::vector<QAction*>& exportActions() const { return exports_; }
    QSize sizeHint() const override;

    // Screen pixels per host unit.
    static constexpr double kScaleX = 0.28;
    static constexpr double kScaleY = 0.28;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Item {
        Control* control;
        QWidget* widget;
    };
    void build();
    QWidget* makeWidget(Control& control);
    void buildCommands();
    void runCommand(const MenuItem& item);
    void exportGrid(bool pdf);
    void layoutByGeometry();
    void layoutAsForm();
    void syncText(const Item& item);
    void refreshItem(const Item& item);
    const Item* itemOf(const QObject* widget) const;

    Window* window_;
    DesktopPresenter& presenter_;
    std::vector<Item> items_;
    std::vector<QAction*> commands_;
    std::vector<QAction*> exports_;
    QToolBar* toolbar_ = nullptr;
    bool byGeometry_ = false;
    QSize natural_;
    QSize overflow_;  // host units the controls reach beyond the window's own size
    bool refreshing_ = false;
};

}  // namespace acp
