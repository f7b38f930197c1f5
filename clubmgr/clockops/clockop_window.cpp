/*
 * Builds the clock-operation window. It creates both device sessions and copies their pointers
 * into shared_, then creates six pages that all share shared_. A stacked widget holds a help label
 * at index 0, so page i sits at stack index i + 1. The checkable buttons carry the Page values as
 * their ids. selectPage is the only place where the page changes. It stops the page timers, closes
 * both modules, asks for the module the new page needs, then calls that page's enterPage and shows
 * any thrown error through the prompter.
 */
#include "clockop_window.h"

#include "clock_printouts.h"
#include "load_pages.h"
#include "marking_page.h"
#include "port_bar.h"
#include "matching_page.h"
#include "clock_session.h"
#include "prompter.h"
#include "reader_session.h"
#include "settings_file.h"
#include "sms_page.h"
#include "upload_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace clockops;

// The settling time is a static of DeviceSession, so it holds for every session, also those of
// other windows.
void TfrmClockOP_UTC::setSettleMilliseconds(int ms)
{
    DeviceSession::setSettleMilliseconds(ms);
}

TfrmClockOP_UTC::TfrmClockOP_UTC(const ClubContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName("frmClockOP_UTC");
    shared_.context = context;
    // The default shows each printout as a modal preview; setReportPresenter replaces it.
    shared_.showReport = [](const club::reports::TReportForm &report, QWidget *parent) { report.preview(parent); };
    // The settings folder is changed only when the club directory is known.
    if (!context.paths.clubDir.isEmpty())
        SetSettingsFolder(context.paths.clubDir);
    // Parented to the window, so Qt deletes them with it. They must exist before the pages are
    // created, because the pages receive shared_ with these pointers.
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
    // No page chosen yet: what each page is for, instead of an empty grey area.
    auto *choose = new QLabel(QStringLiteral(
        "Choose a page above:\n\n"
        "Matching \u2013 tie each electronic ring to its pigeon (ring reader).\n"
        "Marking \u2013 basket the pigeons for a race (ring reader).\n"
        "CreateTimer Train / Create Timer Race \u2013 load a member's clock for a training flight or a race.\n"
        "UpLoad Timer Result \u2013 read a member's clock back after the race.\n"
        "SMS Download \u2013 write the race's ring and clock files."));
    choose->setObjectName("lblChoosePage");
    choose->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    choose->setWordWrap(true);
    choose->setMargin(12);
    stack_->addWidget(choose);
    const QList<QWidget *> pages{matching_, marking_, train_, race_, upload_, sms_};
    const QStringList titles{"Matching", "Marking", "CreateTimer Train", "Create Timer Race", "UpLoad Timer Result",
                             "SMS Download"};
    pageButtons_ = new QButtonGroup(this);
    auto *bar = new QHBoxLayout;
    // Button id i is the Page value of pages[i], so idClicked can call selectPage directly.
    for (int i = 0; i < pages.size(); ++i) {
        stack_->addWidget(pages[i]);
        auto *button = new QPushButton(titles[i]);
        button->setObjectName(QStringLiteral("btnPage%1").arg(i));
        button->setCheckable(true);
        pageButtons_->addButton(button, i);
        bar->addWidget(button);
    }
    bar->addStretch();
    auto *heading = new QLabel(QStringLiteral("Clock Operation"), this);
    heading->setObjectName("lblClockOperation");
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 10);
    hf.setBold(true);
    heading->setFont(hf);
    ports_ = new PortBar(*context.prompter, this);
    // A stored port is used at once: the module of the page at hand opens again on it.
    connect(ports_, &PortBar::portChanged, this, [this] {
        // Before the first page is chosen, a port change opens nothing.
        if (current_ >= 0)
            selectPage(current_);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(ports_);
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
    // Indexes outside the Page values are ignored, and current_ is kept.
    if (index < 0 || index > SmsDownload)
        return;
    ports_->refresh();
    // Stopped on every call, also when the same page is chosen again.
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
    // +1 skips the help label at stack index 0.
    stack_->setCurrentIndex(index + 1);
    const bool readerPage = index == Matching || index == Marking;
    // Reports only failure. The text names the port of the session the page uses.
    const auto opened = [this, readerPage](bool ok) {
        if (ok)
            return;
        // The described text; the second line names the port and where another one is chosen.
        const QString port = readerPage ? reader_->portName() : clock_->portName();
        shared_.context.prompter->message(
            QStringLiteral("Com Port not be actived , Pls Connect Rs232 Cable and restart !\n")
            + QStringLiteral("%1 did not open; the port is chosen under \"%2\" above.")
                  .arg(port, readerPage ? QStringLiteral("Reader port :") : QStringLiteral("Clock port :")));
    };
    if (readerPage)
        reader_->open(opened);
    else if (index != SmsDownload)
        clock_->open(opened);
    // The module has already been asked for when enterPage runs. A std::exception from a page is
    // shown as an error instead of leaving selectPage.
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
