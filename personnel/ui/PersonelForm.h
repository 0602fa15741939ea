#pragma once

#include "personnel/SelectionCommands.h"

#include <QDialog>

#include <functional>
#include <memory>

class QMenu;
class QProgressBar;
class QPushButton;

namespace tavlo {

class DataGrid;
class DataNavigator;
class ProgramContext;
class TCihazSecimForm;
class TPersonelSecimForm;
class TSBXPC;

// The personnel register "Personel Kayıtları": the PC's users in an
// editable grid with a navigator and the selection menu, the save to
// "Data/Personel.PDT", and the copies of users from a terminal ("Cihazdan
// Al") and to one ("Cihazlara Gönder") on the window's own terminal control.
//
// While a copy runs the window shows its progress and repaints, but its
// buttons, grid and menu do nothing, and a close waits for the copy's end.
class TPersonelForm : public QDialog {
    Q_OBJECT
public:
    explicit TPersonelForm(ProgramContext& context, QWidget* parent = nullptr);
    ~TPersonelForm() override;

    // This window's own terminal control; creating the window fails when
    // the control cannot be created.
    TSBXPC& CC() const { return *CC_; }

    // The windows this one opens, handed over by the start-up once every
    // window exists.
    void useWindows(TCihazSecimForm& cihazSecim, TPersonelSecimForm& personelSecim);

    // True while "Cihazdan Al" or "Cihazlara Gönder" runs.
    bool busy() const { return busy_; }

    // Handlers, each run behind the guard that shows an error's message.
    void KaydetButonClick();
    void GonderButonClick();
    void AlButonClick();
    void v_PersonelSecimPropertiesChange();
    void mnSe1Click();
    void mnKaldr1Click();
    void DierleriniSe1Click();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a handler that talks to a terminal: behind the guard, never
    // while another runs, and closes the window afterwards if that was
    // asked for meanwhile.
    void terminalFeature(const std::function<void()>& handler);
    void select(selection::Command command);
    void requireWindows() const;

    ProgramContext& context_;
    std::unique_ptr<TSBXPC> CC_;
    TCihazSecimForm* cihazSecimForm_ = nullptr;
    TPersonelSecimForm* personelSecimForm_ = nullptr;
    bool busy_ = false;
    bool closeRequested_ = false;

    DataGrid* PersonelGrid = nullptr;
    DataNavigator* cxDBNavigator1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* KaydetButon = nullptr;
    QPushButton* GonderButon = nullptr;
    QPushButton* AlButon = nullptr;
    QProgressBar* Ilerleme = nullptr;
};

}  // namespace tavlo
