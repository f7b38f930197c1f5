#include "progress_box.h"

#include "clock_session.h"

#include <QLocale>
#include <QProgressDialog>

namespace clockops {

ProgressBox::ProgressBox(ClockSession &session, const QString &noun, QWidget *parent)
    : QObject(parent), session_(session), noun_(noun)
{
    // Not modal: a modal progress dialog runs the event loop inside setValue(), where the
    // step's own continuation could end it. The page waits disabled instead.
    page_ = parent;
    page_->setEnabled(false);
    dialog_ = new QProgressDialog(parent);
    dialog_->setObjectName(QStringLiteral("dlgClockProgress"));
    dialog_->setWindowTitle(QStringLiteral("Clock"));
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(400); // short steps come and go without a flash
    dialog_->setLabelText(countText(noun_, 0, 0));
    dialog_->setValue(0);
    connect(dialog_, &QProgressDialog::canceled, &session_, &ClockSession::cancel);
    connect(&session_, &ClockSession::progress, this, &ProgressBox::show);
}

ProgressBox::~ProgressBox()
{
    delete dialog_.data();
    if (page_)
        page_->setEnabled(true);
}

QString ProgressBox::countText(const QString &noun, int done, int total)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("%1 %2 of %3").arg(noun, english.toString(done), english.toString(total));
}

void ProgressBox::show(int done, int total)
{
    if (!dialog_ || dialog_->wasCanceled())
        return;
    dialog_->setMaximum(total);
    dialog_->setValue(done);
    dialog_->setLabelText(countText(noun_, done, total));
}

} // namespace clockops
