// The serial ports of the clock-operation window: which port the race clock and the ring
// reader are opened on, and the club's system identity the clocks are set up for, chosen
// here and kept in LCXS.ini, so a port that answers nothing or a clock that refuses the
// club can be dealt with without editing the file.
#pragma once

#include <QWidget>

class Prompter;
class QComboBox;
class QLineEdit;

namespace clockops {

enum class ModuleKind;

class PortBar : public QWidget {
    Q_OBJECT
public:
    PortBar(Prompter &prompter, QWidget *parent = nullptr);

    // Shows the ports the modules open now and offers the system's serial ports.
    void refresh();

signals:
    // A port was stored: the module of that kind has to be opened again to use it.
    void portChanged(clockops::ModuleKind kind);

private:
    void choose(ModuleKind kind, QComboBox *box);
    void keepSysId();

    Prompter &prompter_;
    QComboBox *cbbClockPort_;
    QComboBox *cbbReaderPort_;
    QLineEdit *edtSysID_;
};

} // namespace clockops
