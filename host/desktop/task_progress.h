#pragma once
// The progress of a long task the user waits for (an export, a print): a dialog that shows once the
// task has run half a second, counts what is done, and offers to cancel.
#include <QString>

class QProgressDialog;
class QWidget;

namespace acp {

class TaskProgress {
  public:
    // `doing` says what runs ("正在导出到 a.pdf"), `unit` what is counted ("页", "行").
    TaskProgress(QWidget* parent, const QString& title, const QString& doing, const QString& unit);
    ~TaskProgress();
    TaskProgress(const TaskProgress&) = delete;
    TaskProgress& operator=(const TaskProgress&) = delete;

    // `done` of `total` are done; false once the user cancelled.
    bool step(long done, long total);
    long done() const { return done_; }

  private:
    QProgressDialog* dialog_;
    QString doing_, unit_;
    long done_ = 0;
};

}  // namespace acp
