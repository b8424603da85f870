/*
 * Wraps a modal progress dialog for a long task on the interface thread, which calls step as it
 * advances and stops when that returns false.
 */
#include "host/desktop/task_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace acp {

namespace {

constexpr int kShowAfterMs = 500;

}  // namespace

TaskProgress::TaskProgress(QWidget* parent, const QString& title, const QString& doing, const QString& unit)
    : dialog_(new QProgressDialog(doing + QStringLiteral("…"), QStringLiteral("取消"), 0, 100, parent)),
      doing_(doing),
      unit_(unit) {
    dialog_->setObjectName("task_progress");
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    // Otherwise reaching the maximum would reset the dialog, hiding it and clearing the cancelled
    // flag.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
}

TaskProgress::~TaskProgress() {
    dialog_->close();
    delete dialog_;
}

bool TaskProgress::step(long done, long total) {
    done_ = done;
    // A maximum of 0 would turn the bar into a busy indicator.
    dialog_->setMaximum(static_cast<int>(std::max(1L, total)));
    dialog_->setLabelText(QStringLiteral("%1…  %L2 / %L3 %4").arg(doing_).arg(done).arg(total).arg(unit_));
    dialog_->setValue(static_cast<int>(done));
    // Delivers a waiting click on the cancel button before the check below.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

}  // namespace acp
