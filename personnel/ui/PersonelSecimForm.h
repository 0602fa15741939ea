#pragma once

#include "personnel/SelectionCommands.h"
#include "personnel/UserFetch.h"

#include <QDialog>

#include <exception>

class QMenu;
class QProgressBar;
class QPushButton;

namespace tavlo {

class DataGrid;
class LinkSession;
class ProgramContext;

// The users-on-terminal window "Cihazdaki Personeller": the user list of
// the terminal on the register's link, one ticked row per enrolment, with
// the selection menu, "Seçilenleri Bilgisayara Kopyala" and "İptal".
class TPersonelSecimForm : public QDialog {
    Q_OBJECT
public:
    explicit TPersonelSecimForm(ProgramContext& context, QWidget* parent = nullptr);
    ~TPersonelSecimForm() override;

    // Fills the list from the terminal on `link`, which the opener keeps
    // open, and shows the window modally. Returns what the copy did; all
    // zero when the window closed without copying. An error of the copy
    // closes the window and is raised from here once it has closed, with
    // the keypad already switched on again, so that the opener ends the link
    // before the operator sees it.
    UserFetch::Result showFor(const LinkSession& link);

    // The machine number of the terminal of the last opening.
    qint32 MakineNo() const { return MakineNo_; }
    // True while the copy runs; the window then neither closes nor takes
    // another command.
    bool busy() const { return busy_; }

    // Handlers, each run behind a guard.
    void GonderButonClick();
    void mnSe1Click();
    void mnKaldr1Click();
    void DierleriniSe1Click();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void select(selection::Command command);

    ProgramContext& context_;
    const LinkSession* link_ = nullptr;
    qint32 MakineNo_ = 0;
    bool busy_ = false;
    UserFetch::Result result_;
    std::exception_ptr failure_;

    DataGrid* PerTamponGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* GonderButon = nullptr;
    QPushButton* cxButton1 = nullptr;
    QProgressBar* Ilerleme = nullptr;
};

}  // namespace tavlo
