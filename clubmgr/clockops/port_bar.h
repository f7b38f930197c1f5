// The serial ports of the clock-operation window: which port the race clock and the ring
// reader are opened on, chosen here and kept in LCXS.ini, so a port that answers nothing
// can be changed without editing the file.
#pragma once

#include <QWidget>

class Prompter;
class QComboBox;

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

    Prompter &prompter_;
    QComboBox *cbbClockPort_;
    QComboBox *cbbReaderPort_;
};

} // namespace clockops
