#include "port_bar.h"

#include "port_finding.h"
#include "prompter.h"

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
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(14);
    box->setToolTip(tip);
    return box;
}

void fill(QComboBox *box, const QString &current)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(SystemSerialPorts());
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
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("Clock port :", this));
    layout->addWidget(cbbClockPort_);
    layout->addSpacing(16);
    layout->addWidget(new QLabel("Reader port :", this));
    layout->addWidget(cbbReaderPort_);
    layout->addStretch();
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
}

void PortBar::choose(ModuleKind kind, QComboBox *box)
{
    const QString port = box->currentText().trimmed();
    if (port.isEmpty() || port == FindPort(kind))
        return;
    if (!SetExplicitPort(kind, port)) {
        prompter_.error(QStringLiteral("The port could not be kept: LCXS.ini cannot be written."));
        refresh();
        return;
    }
    emit portChanged(kind);
}

} // namespace clockops
