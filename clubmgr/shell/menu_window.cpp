/*
 * Implements the main window: a tool bar of page actions, a stacked panel showing either the
 * picture or the one open page, and a status bar for the start-up backup. openPage closes the
 * previous page and builds the new one from its registered factory, or a placeholder when none is
 * registered. Clock Operation, Member and Races pages are recorded in a static map so openPageOf
 * can hand them to other windows. The start-up backup runs once, queued after the first show, as a
 * StartupBackupJob that reports progress and its result in the status bar. Closing or destroying
 * the window closes the page and stops the job.
 */
#include "menu_window.h"

#include "club_picture.h"
#include "prompter.h"
#include "startup_backup.h"
#include "startup_backup_job.h"
#include "dm_lcxs.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

QMap<PageKind, QPointer<QWidget>>& openPages()
{
    // Shared by all instances; its QPointer entries become null when their page is deleted, so
    // openPageOf returns null for a page that is gone.
    static QMap<PageKind, QPointer<QWidget>> pages;
    return pages;
}

// The picture follows the panel's size.
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        setPixmap(clubPicture(e->size()));
    }
};

} // namespace

TfrmMenu_UTC::TfrmMenu_UTC(const ClubContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context)
{
    // A restore replaces the club under the backup's connection: the pages stop it first.
    context_.stopBackgroundWork = [this] { stopStartupBackup(); };
    setObjectName("frmMenu_UTC");
    setWindowTitle("Volaro Club Management V6");
    resize(1100, 720);

    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, bar);
    const struct {
        PageKind kind;
        const char* caption;
        const char* name;
    } buttons[] = {
        {PageKind::Home, "&H Home", "tbtnHome"},
        {PageKind::ClockOperation, "&C Clock Operation", "tbtnClockOP"},
        {PageKind::Member, "&M Member", "tbtnMember"},
        {PageKind::Races, "&R Races", "tbtnRaces"},
        {PageKind::Setup, "&S Setup", "tbtnSetup"},
    };
    for (const auto& b : buttons) {
        auto* action = new QAction(QString::fromLatin1(b.caption), this);
        action->setObjectName(QString::fromLatin1(b.name));
        // The letter after "&" is the accelerator: Alt+H, Alt+C, ...
        action->setShortcut(QKeySequence::mnemonic(action->text()));
        const PageKind kind = b.kind;
        connect(action, &QAction::triggered, this, [this, kind] { openPage(kind); });
        bar->addAction(action);
        actions_.insert(kind, action);
    }

    pnlMain_ = new QWidget(this);
    pnlMain_->setObjectName("pnlMain");
    stack_ = new QStackedLayout(pnlMain_);
    stack_->setContentsMargins(0, 0, 0, 0);
    picture_ = new PictureLabel(pnlMain_);
    picture_->setObjectName("imgMain");
    picture_->setMinimumSize(1, 1);
    picture_->setScaledContents(false);
    stack_->addWidget(picture_);
    setCentralWidget(pnlMain_);

    statusBar()->setObjectName("StatusBar1");
}

TfrmMenu_UTC::~TfrmMenu_UTC()
{
    closePage();
    stopStartupBackup();
}

void TfrmMenu_UTC::setPageFactory(PageKind kind, PageFactory factory)
{
    factories_.insert(kind, std::move(factory));
}

void TfrmMenu_UTC::closePage()
{
    if (!page_)
        return;
    // The page is removed from page_ and from the static map before it is closed and deleted, so
    // neither still refers to it while it is destroyed.
    QWidget* old = page_;
    page_ = nullptr;
    openPages().remove(kind_);
    old->close();
    stack_->removeWidget(old);
    delete old;
    stack_->setCurrentWidget(picture_);
}

QWidget* TfrmMenu_UTC::openPage(PageKind kind)
{
    closePage();
    const PageFactory factory = factories_.value(kind);
    // Indexed by int(kind), so the order of these titles follows PageKind's values.
    static const char* titles[] = {"Home", "Clock Operation", "Member", "Races", "Setup"};
    QWidget* page = factory ? factory(context_, pnlMain_)
                            : makePlaceholderPage(QString::fromLatin1(titles[int(kind)]), pnlMain_);
    // A factory may return null; the picture then stays shown, because the old page is already
    // closed.
    if (!page)
        return nullptr;
    page_ = page;
    kind_ = kind;
    if (kind == PageKind::ClockOperation || kind == PageKind::Member || kind == PageKind::Races)
        openPages().insert(kind, page);
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    page->show();
    emit pageOpened(kind, page);
    return page;
}

QWidget* TfrmMenu_UTC::openPageOf(PageKind kind)
{
    return openPages().value(kind).data();
}

void TfrmMenu_UTC::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The flag is set at once, so later show events never queue a second backup.
    if (!startupBackupDone_ && startupBackupEnabled_) {
        startupBackupDone_ = true;
        // After the window has appeared, so the message box has a parent on screen.
        QTimer::singleShot(0, this, &TfrmMenu_UTC::runStartupBackupOnce);
    }
}

void TfrmMenu_UTC::runStartupBackupOnce()
{
    if (context_.prompter)
        context_.prompter->information("Access DB Backup Now, Pls. Wait !", 2000);
    // Without a data module nothing is backed up, but startupBackupDone is still emitted, so
    // anything waiting for it goes on.
    if (!context_.dm) {
        emit startupBackupDone();
        return;
    }
    backupJob_ = new StartupBackupJob(context_.dm->settings(), context_.paths, this);
    connect(backupJob_, &StartupBackupJob::progress, this,
            [this](int percent) { statusBar()->showMessage(QString("Backing up the club: %1 %").arg(percent)); });
    connect(backupJob_, &StartupBackupJob::finished, this, &TfrmMenu_UTC::startupBackupFinished);
    statusBar()->showMessage("Backing up the club ...");
    backupJob_->start();
}

void TfrmMenu_UTC::startupBackupFinished()
{
    // Nothing is said when it fails (the program goes on as before); the status bar tells
    // the secretary when the copy is there.
    const StartupBackupResult& r = backupJob_->result();
    if (r.ok)
        statusBar()->showMessage(r.action == StartupBackupAction::Skip ? QString() : QString("The club is backed up."), 10000);
    else
        statusBar()->showMessage("The start-up backup was not made: " + r.error, 30000);
    emit startupBackupDone();
}

bool TfrmMenu_UTC::startupBackupRunning() const
{
    return backupJob_ && backupJob_->isRunning();
}

void TfrmMenu_UTC::stopStartupBackup()
{
    if (backupJob_)
        backupJob_->stop();
}

void TfrmMenu_UTC::closeEvent(QCloseEvent* event)
{
    closePage();
    stopStartupBackup();
    event->accept();
}
