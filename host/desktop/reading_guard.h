#pragma once
// While a sheet shows rows that are still being read, the user may scroll through them and cancel
// the reading (the grid's button, or Esc); every other gesture (menus, commands, other windows, the
// sheet's close box) waits until the reading ends. A message box asked meanwhile takes its answer.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace acp {

class ReadingGuard : public QObject {
  public:
    ReadingGuard(QWidget& sheet, std::function<void()> stop);
    ~ReadingGuard() override;
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool inGrid(const QWidget* widget) const;

    QPointer<QWidget> sheet_;
    std::function<void()> stop_;
};

}  // namespace acp
