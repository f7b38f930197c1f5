/*
 * A bar with editable port boxes for clock and reader and a field for SysID. refresh shows the
 * port FindPort resolves for each kind among the system's serial ports and disables a box whose
 * kind is overridden. A user's choice goes through choose or keepSysId, which write LCXS.ini and
 * emit portChanged so the module of that kind is reopened; when the write fails, refresh puts back
 * the stored values.
 */
#include "port_bar.h"

#include "port_finding.h"
#include "prompter.h"
#include "settings_file.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace clockops {

namespace {

QComboBox *portBox(const char *name, const QString &tip, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // A typed port is not added as an item; choose reads it from currentText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(14);
    box->setToolTip(tip);
    return box;
}

void fill(QComboBox *box, const QString &current)
{
    // Signals are blocked so clearing and refilling the box does not fire textActivated and run
    // choose.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(SystemSerialPorts());
    // The port in effect stays shown even when the scan does not list it, such as an explicit port
    // from LCXS.ini.
    if (box->findText(current) < 0)
        box->addItem(current);
    box->setCurrentText(current);
}

} // namespace

PortBar::PortBar(Prompter &prompter, QWidget *parent) : QWidget(parent), prompter_(prompter)
{
    setObjectName("pnlPorts");
    cbbClockPort_ = portBox("cbbClockPort", "The serial port of the race clock (kept in LCXS.ini as ClockPort)", this);
    cbbReaderPort_ =
        portBox("cbbReaderPort", "The serial port of the ring reader (kept in LCXS.ini as ReaderPort)", this);
    edtSysID_ = new QLineEdit(this);
    edtSysID_->setObjectName("edtSysID");
    edtSysID_->setMaxLength(8);
    edtSysID_->setMaximumWidth(edtSysID_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
    edtSysID_->setToolTip("The club's system identity, which every race clock of the club is set up for "
                          "(kept in LCXS.ini as SysID; at most 8 characters)");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("Clock port :", this));
    layout->addWidget(cbbClockPort_);
    layout->addSpacing(16);
    layout->addWidget(new QLabel("Reader port :", this));
    layout->addWidget(cbbReaderPort_);
    layout->addSpacing(16);
    layout->addWidget(new QLabel("System ID :", this));
    layout->addWidget(edtSysID_);
    layout->addStretch();
    connect(edtSysID_, &QLineEdit::editingFinished, this, &PortBar::keepSysId);
    // Activation and editingFinished can both fire for one choice; the check against FindPort in
    // choose makes the second one do nothing.
    for (auto [kind, box] : {std::pair{ModuleKind::Clock, cbbClockPort_}, std::pair{ModuleKind::Reader, cbbReaderPort_}}) {
        connect(box, &QComboBox::textActivated, this, [this, kind, box] { choose(kind, box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, kind, box] { choose(kind, box); });
    }
    refresh();
}

void PortBar::refresh()
{
    fill(cbbClockPort_, FindPort(ModuleKind::Clock));
    fill(cbbReaderPort_, FindPort(ModuleKind::Reader));
    // The demo devices' ports win over LCXS.ini: a choice here would change nothing.
    cbbClockPort_->setEnabled(!PortOverridden(ModuleKind::Clock));
    cbbReaderPort_->setEnabled(!PortOverridden(ModuleKind::Reader));
    const QSignalBlocker quiet(edtSysID_);
    edtSysID_->setText(ReadParameter(QStringLiteral("SysID")));
}

void PortBar::keepSysId()
{
    const QString sysId = edtSysID_->text().trimmed();
    // An unchanged identity writes nothing and emits nothing; an emptied field is written as an
    // empty SysID.
    if (sysId == ReadParameter(QStringLiteral("SysID")))
        return;
    if (!WriteParameter(QStringLiteral("SysID"), sysId)) {
        prompter_.error(QStringLiteral("The system identity could not be kept: LCXS.ini cannot be written."));
        refresh();
        return;
    }
    // The clock module takes the identity when it is made: the page at hand opens it again.
    emit portChanged(ModuleKind::Clock);
}

void PortBar::choose(ModuleKind kind, QComboBox *box)
{
    const QString port = box->currentText().trimmed();
    // Empty text or the port already in effect is ignored, so a repeated signal stores nothing
    // twice.
    if (port.isEmpty() || port == FindPort(kind))
        return;
    if (!SetExplicitPort(kind, port)) {
        prompter_.error(QStringLiteral("The port could not be kept: LCXS.ini cannot be written."));
        refresh();
        return;
    }
    // Emitted only after LCXS.ini took the port.
    emit portChanged(kind);
}

} // namespace clockops
