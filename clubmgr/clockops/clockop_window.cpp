#include "clockop_window.h"

#include "clock_printouts.h"
#include "load_pages.h"
#include "marking_page.h"
#include "matching_page.h"
#include "clock_session.h"
#include "prompter.h"
#include "reader_session.h"
#include "settings_file.h"
#include "sms_page.h"
#include "upload_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace clockops;

void TfrmClockOP_UTC::setSettleMilliseconds(int ms)
{
    DeviceSession::setSettleMilliseconds(ms);
}

TfrmClockOP_UTC::TfrmClockOP_UTC(const ClubContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName("frmClockOP_UTC");
    shared_.context = context;
    shared_.showReport = [](const club::reports::TReportForm &report, QWidget *parent) { report.preview(parent); };
    if (!context.paths.clubDir.isEmpty())
        SetSettingsFolder(context.paths.clubDir);
    reader_ = new ReaderSession(this);
    clock_ = new ClockSession(this);
    shared_.reader = reader_;
    shared_.clock = clock_;

    matching_ = new MatchingPage(shared_);
    marking_ = new MarkingPage(shared_);
    train_ = new TrainLoadPage(shared_);
    race_ = new RaceLoadPage(shared_);
    upload_ = new UploadPage(shared_);
    sms_ = new SmsPage(shared_);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName("pgcClockOP");
    stack_->addWidget(new QWidget); // no page chosen yet
    const QList<QWidget *> pages{matching_, marking_, train_, race_, upload_, sms_};
    const QStringList titles{"Matching", "Marking", "CreateTimer Train", "Create Timer Race", "UpLoad Timer Result",
                             "SMS Download"};
    pageButtons_ = new QButtonGroup(this);
    auto *bar = new QHBoxLayout;
    for (int i = 0; i < pages.size(); ++i) {
        stack_->addWidget(pages[i]);
        auto *button = new QPushButton(titles[i]);
        button->setObjectName(QStringLiteral("btnPage%1").arg(i));
        button->setCheckable(true);
        pageButtons_->addButton(button, i);
        bar->addWidget(button);
    }
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(stack_);
    connect(pageButtons_, &QButtonGroup::idClicked, this, &TfrmClockOP_UTC::selectPage);
}

// The sessions close their ports when they go with the window (after the step at hand).
TfrmClockOP_UTC::~TfrmClockOP_UTC() = default;

bool TfrmClockOP_UTC::busy() const
{
    return reader_->busy() || clock_->busy();
}

void TfrmClockOP_UTC::setReportPresenter(ReportPresenter presenter)
{
    shared_.showReport = std::move(presenter);
}

void TfrmClockOP_UTC::selectPage(int index)
{
    if (index < 0 || index > SmsDownload)
        return;
    matching_->timer()->stop();
    marking_->timer()->stop();
    upload_->timer()->stop();
    // Free the module of either kind; the next one opens after the settling time, on the
    // session's worker, so the window is not held meanwhile.
    const bool clockPage = current_ >= CreateTimerTrain && current_ <= UploadTimerResult;
    reader_->close();
    clock_->close();
    if (clockPage)
        shared_.values.LastSiteId.clear();

    current_ = index;
    if (QAbstractButton *button = pageButtons_->button(index))
        button->setChecked(true);
    stack_->setCurrentIndex(index + 1);
    const auto opened = [this](bool ok) {
        if (!ok)
            shared_.context.prompter->message("Com Port not be actived , Pls Connect Rs232 Cable and restart !");
    };
    if (index == Matching || index == Marking)
        reader_->open(opened);
    else if (index != SmsDownload)
        clock_->open(opened);
    try {
        switch (index) {
        case Matching: matching_->enterPage(); break;
        case Marking: marking_->enterPage(); break;
        case CreateTimerTrain: train_->enterPage(); break;
        case CreateTimerRace: race_->enterPage(); break;
        case UploadTimerResult: upload_->enterPage(); break;
        case SmsDownload: sms_->enterPage(); break;
        }
    } catch (const std::exception &e) {
        shared_.context.prompter->error(QString::fromStdString(e.what()));
    }
}
