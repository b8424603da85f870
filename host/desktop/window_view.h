#pragma once
// A window of the model on screen: one Qt widget per control, laid out as the window places them
// (or as a form when it gives no places), its menu commands as actions. Gestures go to the model;
// refresh() brings the widgets in line with the model after every event.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "host/desktop/window_layout.h"
#include "host/services/menu.h"

class QAction;

namespace acp {

class Window;
class Control;
class DataView;
class DesktopPresenter;
class GridView;
class ControlEvents;

class WindowView : public QWidget {
    Q_OBJECT
  public:
    WindowView(Window& window, DesktopPresenter& presenter, QWidget* parent = nullptr);
    ~WindowView() override;

    Window* window() const { return window_; }
    DesktopPresenter& presenter() const { return presenter_; }
    // The window has closed: the view lets go of the model.
    void detach();
    void refresh();
    // The model moved the focus to `control`.
    void focusControl(const Control& control);
    QWidget* widgetOf(const Control& control) const;
    // The control a widget (or a grid's table) shows; nullptr for others.
    Control* controlOf(const QObject* widget) const;
    GridView* gridOf(const DataView& view) const;
    std::vector<GridView*> grids() const;
    // The grid the export commands act on: the focused one, else the largest shown.
    GridView* activeGrid() const;
    // What an export of this window is named after (UTF-8): what the window shows.
    std::string exportSubject() const;
    // 导出 PDF of a window that prints: the printed report, the document the preview shows (or a
    // message why it cannot be). False when the window has no print layout (its list is exported as
    // it pages).
    bool exportReport();
    // The window's menu commands (numbered items, preview, print, query, lock, close) and exports.
    const std::vector<QAction*>& commandActions() const { return commands_; }
    const std::vector<QAction*>& exportActions() const { return exports_; }
    // The window's menu as its model has it now: a sheet shown while its opening still read its rows
    // gets the commands its opening went on to give it (commandsChanged then).
    void refreshCommands();
    // The size that shows the window's controls and its list's columns.
    QSize sizeHint() const override;
    // The size below which the window's own layout would cut its controls.
    QSize minimumSizeHint() const override;
    // True when the window has a list: its screen can be resized and maximised (a list grows with
    // it), even where the window's own size is fixed.
    bool hasList() const;

    // The user cancels the retrieval whose rows the window shows while they are read.
    void stopReading();
    // Runs a gesture of the user as an event of the window, unless the window has gone.
    void gesture(const std::function<void()>& act);
    // What the user typed in the control's box reaches the control.
    void takeTyping(const Control& control);
    // The control's widget shows the model's state again.
    void refreshControl(const Control& control);
    // True while the view itself moves widgets (their signals are not the user's).
    bool refreshing() const { return refreshing_; }

  signals:
    void commandsChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build();
    void buildMenuCommands();
    void buildExports();
    void runCommand(const MenuItem& item);
    void refreshItem(const ControlWidget& item);
    const ControlWidget* itemOf(const Control& control) const;
    // Where a control stands on screen, in a window laid out by its geometry.
    QRect placeOf(const ControlWidget& item) const;
    // Pixels the widest list needs beyond its place to show every column.
    int listShortfall() const;

    Window* window_;
    DesktopPresenter& presenter_;
    ControlEvents* events_;
    std::vector<ControlWidget> items_;
    std::vector<QAction*> commands_;
    std::vector<QAction*> exports_;
    std::vector<QString> menuShown_;  // the captions of commands_
    bool byGeometry_ = false;
    QSize natural_;
    QSize overflow_;  // host units the controls reach beyond the window's own size
    // A window the model does not stretch (no resize service): its largest list grows with the screen
    // by `grown_` pixels, the controls below and beside it move along.
    const ControlWidget* stretched_ = nullptr;
    QSize grown_;
    bool refreshing_ = false;
};

}  // namespace acp
