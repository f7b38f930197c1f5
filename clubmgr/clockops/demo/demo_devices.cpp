/*
 * Provides emulated devices and a control window for demonstrations. DemoDevices starts a
 * race-clock and a ring-reader emulator and gives the clock the padded system identity. It points
 * the port overrides of both module kinds at the emulators' paths and clears them again when
 * destroyed. DemoRings builds one entry per database pigeon, inventing a UID and identity for
 * pigeons that are not tied. TfrmDemoDevices lets the user put rings on the reader, let a pigeon
 * arrive at the clock and set the clock's deviation. It reports the outcome, or the error text, in
 * a status label and rebuilds its lists whenever it is activated.
 */
#include "demo_devices.h"

#include "clock_values.h"
#include "clockop_queries.h"
#include "demo_queries.h"
#include "dm_lcxs.h"
#include "port_finding.h"

#include "devsim/emulator.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace clockops {

namespace {

// Runs the verb inside the emulator's with_device and returns the device's reply text; a verb the
// device refuses throws runtime_error naming it.
std::string Control(devsim::Emulator &emu, const std::string &verb, const std::vector<std::string> &args)
{
    return emu.with_device([&](devsim::Device &d, devsim::LinkState &) {
        std::string reply;
        if (!d.control(verb, args, reply))
            throw std::runtime_error("unknown control verb " + verb);
        return reply;
    });
}

} // namespace

DemoDevices::DemoDevices(const QString &sysId)
    : clock_(devsim::Emulator::start("raceclock")), reader_(devsim::Emulator::start("ringreader5"))
{
    // The overrides are set only after this check, so a failed start leaves no override behind.
    if (!clock_ || !reader_)
        throw std::runtime_error("the emulators could not be started");
    Control(*clock_, "identity", {PadSysId(sysId).toStdString()});
    SetPortOverride(ModuleKind::Clock, clockPort());
    SetPortOverride(ModuleKind::Reader, readerPort());
}

DemoDevices::~DemoDevices()
{
    // An empty port text removes the override for that module kind.
    SetPortOverride(ModuleKind::Clock, QString());
    SetPortOverride(ModuleKind::Reader, QString());
}

QString DemoDevices::clockPort() const
{
    return QString::fromStdString(clock_->path());
}

QString DemoDevices::readerPort() const
{
    return QString::fromStdString(reader_->path());
}

std::string DemoDevices::clock(const std::string &verb, const std::vector<std::string> &args)
{
    return Control(*clock_, verb, args);
}

std::string DemoDevices::reader(const std::string &verb, const std::vector<std::string> &args)
{
    return Control(*reader_, verb, args);
}

QList<DemoRing> DemoRings(TdmLCXS &dm)
{
    QList<DemoRing> rings;
    // index counts from 1 in the order of demoPigeons, for tied pigeons too.
    int index = 0;
    for (const demoq::DemoPigeon &p : demoq::demoPigeons(dm)) {
        ++index;
        DemoRing r;
        r.pRingNo = p.pRingNo;
        // Tied only when both UID and eRing have exactly 8 characters. Otherwise they are invented
        // from index, e.g. index 3 gives UID "E0040003", identity "D0000003" and random code 0.
        const bool tied = p.uid.size() == 8 && p.eRing.size() == 8;
        r.uid = tied ? p.uid : QStringLiteral("E004%1").arg(index, 4, 16, QLatin1Char('0')).toUpper();
        r.identity = tied ? p.eRing : QStringLiteral("D0%1").arg(index, 6, 16, QLatin1Char('0')).toUpper();
        r.randomCode = tied ? CurrentRingCode(dm, p.pRingNo, p.randomCode) : 0;
        r.loftNo = p.loftNo;
        r.loftName = p.loftName;
        rings << r;
    }
    return rings;
}

int CurrentRingCode(TdmLCXS &dm, const QString &pRingNo, int tiedCode)
{
    const QVariant marked = demoq::newestEntryCode(dm, pRingNo);
    // The code of the pigeon's newest entry when it has one, else the code it was tied with.
    return marked.isNull() ? tiedCode : marked.toInt();
}

// Turns a status line "race=R state=N records=N tags=N" into a sentence. Any other text comes back
// unchanged. For example, "race=AB12 state=3 records=1 tags=2" gives "The clock holds race AB12,
// started. 2 pigeons entered, 1 arrival recorded."
QString ClockStatusText(const QString &status)
{
    static const QRegularExpression form(QStringLiteral("^race=(\\S+) state=(\\d+) records=(\\d+) tags=(\\d+)$"));
    const QRegularExpressionMatch m = form.match(status.trimmed());
    if (!m.hasMatch())
        return status;
    if (m.captured(1) == QLatin1String("none"))
        return QStringLiteral("The clock holds no race.");
    static const char *const states[] = {"not set up", "created", "confirmed", "started", "verified", "closed"};
    const int state = m.captured(2).toInt();
    const QString stateText = state >= 0 && state < 6 ? QString::fromLatin1(states[state])
                                                      : QStringLiteral("in state %1").arg(state);
    // Singular only for exactly 1, so 0 gives "0 pigeons".
    auto count = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    const int tags = m.captured(4).toInt(), records = m.captured(3).toInt();
    return QStringLiteral("The clock holds race %1, %2. %3 entered, %4 recorded.")
        .arg(m.captured(1), stateText, count(tags, "pigeon", "pigeons"), count(records, "arrival", "arrivals"));
}

TfrmDemoDevices::TfrmDemoDevices(DemoDevices &devices, TdmLCXS &dm, QWidget *parent)
    : QWidget(parent, Qt::Window), devices_(devices), dm_(dm)
{
    setObjectName("frmDemoDevices");
    setWindowTitle("Demo devices");
    cbbRing_ = new QComboBox(this);
    cbbRing_->setObjectName("cbbDemoRing");
    cbbBird_ = new QComboBox(this);
    cbbBird_->setObjectName("cbbDemoBird");
    spnDeviation_ = new QSpinBox(this);
    spnDeviation_->setObjectName("spnDemoDeviation");
    spnDeviation_->setRange(-3600, 3600);
    spnDeviation_->setSuffix(" s");
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblDemoStatus");
    lblStatus_->setWordWrap(true);

    // Each button is parented to the window, and its clicked signal is connected to the given
    // member slot.
    auto button = [this](const char *name, const QString &text, void (TfrmDemoDevices::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    auto *readerBox = new QGroupBox("Ring reader  (" + devices_.readerPort() + ")", this);
    auto *readerLayout = new QVBoxLayout(readerBox);
    readerLayout->addWidget(cbbRing_);
    auto *readerButtons = new QHBoxLayout;
    readerButtons->addWidget(button("btnDemoPutRing", "Put ring on reader", &TfrmDemoDevices::putRing));
    readerButtons->addWidget(button("btnDemoForeignRing", "Foreign ring", &TfrmDemoDevices::putForeignRing));
    readerButtons->addWidget(button("btnDemoTakeOff", "Take ring off", &TfrmDemoDevices::takeRingOff));
    readerLayout->addLayout(readerButtons);

    auto *clockBox = new QGroupBox("Race clock  (" + devices_.clockPort() + ")", this);
    auto *clockLayout = new QFormLayout(clockBox);
    auto *arrival = new QHBoxLayout;
    arrival->addWidget(cbbBird_, 1);
    arrival->addWidget(button("btnDemoArrive", "Arrives now", &TfrmDemoDevices::arriveNow));
    clockLayout->addRow("Pigeon :", arrival);
    auto *deviation = new QHBoxLayout;
    deviation->addWidget(spnDeviation_, 1);
    deviation->addWidget(button("btnDemoDeviation", "Set", &TfrmDemoDevices::setDeviation));
    clockLayout->addRow("Clock runs ahead by :", deviation);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(readerBox);
    layout->addWidget(clockBox);
    layout->addWidget(button("btnDemoRefresh", "Refresh lists", &TfrmDemoDevices::refresh));
    layout->addWidget(lblStatus_);
    // Fills both lists and the clock status once at construction.
    refresh();
}

void TfrmDemoDevices::report(const QString &text)
{
    lblStatus_->setText(text);
}

void TfrmDemoDevices::addOpenAction(QWidget *mainWindow)
{
    auto *main = qobject_cast<QMainWindow *>(mainWindow);
    QToolBar *bar = main ? main->findChild<QToolBar *>() : nullptr;
    // Nothing is added unless mainWindow is a QMainWindow with a toolbar; the first toolbar
    // findChild finds is used.
    if (!bar)
        return;
    QAction *open = bar->addAction(QStringLiteral("Demo devices"));
    open->setObjectName(QStringLiteral("actDemoDevices"));
    connect(open, &QAction::triggered, this, [this] {
        show();
        raise();
        activateWindow();
        refresh();
    });
}

bool TfrmDemoDevices::event(QEvent *event)
{
    // Every activation rebuilds the lists, so they follow changes made in the other windows.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

// The rings in the box, under one title line per loft; the choice is kept across refreshes
// by its ring number.
void TfrmDemoDevices::fillGrouped(QComboBox *box, bool byUid, const QString &keep)
{
    // A new model for every refresh. Title rows have no flags and no UserRole data, so they can't
    // be chosen and chosen() gives null for them.
    auto *model = new QStandardItemModel(box);
    QString loft;
    int select = -1;
    for (int i = 0; i < rings_.size(); ++i) {
        const DemoRing &r = rings_[i];
        // A title is added whenever the loft differs from the previous ring's, so a loft is
        // grouped under one title only when its rings come one after another.
        if (i == 0 || r.loftNo != loft) {
            loft = r.loftNo;
            auto *title = new QStandardItem(QStringLiteral("Loft %1  %2").arg(r.loftNo, r.loftName));
            title->setFlags(Qt::NoItemFlags);
            QFont bold = box->font();
            bold.setBold(true);
            title->setFont(bold);
            model->appendRow(title);
        }
        auto *item = new QStandardItem(QStringLiteral("    ") + r.pRingNo
                                       + (byUid ? QStringLiteral("   (UID %1)").arg(r.uid)
                                                : QStringLiteral("   (eRing %1)").arg(r.identity)));
        item->setData(r.pRingNo, Qt::UserRole);
        model->appendRow(item);
        // An empty keep selects the first ring row. A keep that is no longer in the list leaves
        // select at -1, so nothing is chosen.
        if (r.pRingNo == keep || (select < 0 && keep.isEmpty()))
            select = model->rowCount() - 1;
    }
    box->setModel(model); // deletes the box's previous model, which it owns
    box->setCurrentIndex(select);
}

const DemoRing *TfrmDemoDevices::chosen(QComboBox *box) const
{
    // A null pointer means no ring is chosen; the pointer stays valid only until rings_ is
    // rebuilt.
    const QString ring = box->currentData(Qt::UserRole).toString();
    if (ring.isEmpty())
        return nullptr;
    for (const DemoRing &r : rings_)
        if (r.pRingNo == ring)
            return &r;
    return nullptr;
}

void TfrmDemoDevices::refresh()
{
    try {
        // The choices are read before rings_ and the models are rebuilt, so they can be restored
        // by ring number.
        const QString ringKeep = cbbRing_->currentData(Qt::UserRole).toString();
        const QString birdKeep = cbbBird_->currentData(Qt::UserRole).toString();
        rings_ = DemoRings(dm_);
        fillGrouped(cbbRing_, true, ringKeep);
        fillGrouped(cbbBird_, false, birdKeep);
        // The status is asked from the clock on every refresh. A database or emulator error is
        // shown in the status label instead.
        report(ClockStatusText(QString::fromStdString(devices_.clock("status", {}))));
    } catch (const std::exception &e) {
        report(QString::fromStdString(e.what()));
    }
}

void TfrmDemoDevices::putRing()
{
    const DemoRing *chosenRing = chosen(cbbRing_);
    if (!chosenRing)
        return;
    // A copy, so the values sent below do not depend on rings_.
    const DemoRing r = *chosenRing;
    try {
        // The ring at hand is removed first, so only one ring is ever on the reader. The random
        // code goes as a hexadecimal text.
        devices_.reader("ring", {"remove"});
        devices_.reader("ring", {"club", r.uid.toStdString(), r.identity.toStdString(),
                                 QString::number(r.randomCode, 16).toStdString()});
        report("The ring " + r.uid + " of " + r.pRingNo + " is on the reader.");
    } catch (const std::exception &e) {
        report(QString::fromStdString(e.what()));
    }
}

void TfrmDemoDevices::putForeignRing()
{
    try {
        devices_.reader("ring", {"remove"});
        // Fixed values of a ring that is not tied to the club.
        devices_.reader("ring", {"foreign", "E00FFFF1", "D0FFFFF1", "00"});
        report("A ring of another club is on the reader.");
    } catch (const std::exception &e) {
        report(QString::fromStdString(e.what()));
    }
}

void TfrmDemoDevices::takeRingOff()
{
    try {
        devices_.reader("ring", {"remove"});
        report("No ring on the reader.");
    } catch (const std::exception &e) {
        report(QString::fromStdString(e.what()));
    }
}

void TfrmDemoDevices::arriveNow()
{
    const DemoRing *bird = chosen(cbbBird_);
    if (!bird)
        return;
    // Copied first, because bird points into the rings_ that the next line replaces.
    const QString pRingNo = bird->pRingNo;
    rings_ = DemoRings(dm_); // the codes change with marking
    // When the pigeon is no longer in the rebuilt list, nothing is sent and the status is left as
    // it was.
    for (const DemoRing &r : rings_) {
        if (r.pRingNo != pRingNo)
            continue;
        try {
            // Here the random code goes as a decimal text; the clock takes the arrival time as
            // "now".
            devices_.clock("arrive", {r.identity.toStdString(), "now", std::to_string(r.randomCode), r.uid.toStdString()});
            report(r.pRingNo + " arrived at the clock. "
                   + ClockStatusText(QString::fromStdString(devices_.clock("status", {}))));
        } catch (const std::exception &e) {
            report(QString::fromStdString(e.what()));
        }
    }
}

void TfrmDemoDevices::setDeviation()
{
    try {
        // The spin box value in seconds, within -3600 to 3600.
        devices_.clock("deviation", {std::to_string(spnDeviation_->value())});
        report(QStringLiteral("The clock now runs %1 s ahead.").arg(spnDeviation_->value()));
    } catch (const std::exception &e) {
        report(QString::fromStdString(e.what()));
    }
}

} // namespace clockops
