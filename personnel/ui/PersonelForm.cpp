/*
 * Builds the personnel window: an editable grid and navigator over PersonelKaynak, a save button,
 * and two buttons that copy users to or from a terminal picked in the chooser. The fetch and send
 * handlers run through terminalFeature, which sets busy_ while they run. While busy_ is set,
 * saving, selection commands and further copies are ignored, and a close waits until the handler
 * returns. useWindows must be called before a copy, or requireWindows raises an Error; CC_ is the
 * control every link of this window uses.
 */
#include "personnel/ui/PersonelForm.h"

#include "personnel/PersonnelRegister.h"
#include "personnel/UserFetch.h"
#include "personnel/UserSend.h"
#include "personnel/ui/CihazSecimForm.h"
#include "personnel/ui/PersonelSecimForm.h"
#include "personnel/ui/WindowParts.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Guard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataNavigator.h"
#include "platform/ui/ProgressPump.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "terminal/LinkSession.h"
#include "terminal/TSBXPC.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <exception>

namespace tavlo {
namespace {

constexpr int kWidth = 614;
constexpr int kHeight = 374;

constexpr auto kFetchCaption = "Cihazdan Al";
constexpr auto kSendCaption = "Cihaza Gönder";

}  // namespace

TPersonelForm::TPersonelForm(ProgramContext& context, QWidget* parent)
    : QDialog(parent), context_(context), CC_(std::make_unique<TSBXPC>())
{
    setObjectName(QStringLiteral("PersonelForm"));
    setWindowTitle(QStringLiteral("Personel Kayıtları"));
    setStyleSheet(QLatin1String(personnelwindow::kStyle));

    using Kind = GridColumn::Kind;
    // Maps stored Yetki values to the names the grid shows.
    const QList<GridColumn::Value> privileges = {{0, QStringLiteral("Kullanıcı")},
                                                 {1, QStringLiteral("Tam Yetkili Admin")},
                                                 {2, QStringLiteral("Kayıtçı")},
                                                 {3, QStringLiteral("Admin")}};
    const QList<GridColumn::Value> permissions = {{0, QStringLiteral("İzinsiz")},
                                                  {1, QStringLiteral("İzinli")}};
    PersonelGrid = new DataGrid(
        context_.data.PersonelKaynak,
        {
            {"v_PersonelRecId", "RecId", "RecId", Kind::Plain, {}, false, false},
            {"v_PersonelPersonelNo", "Personel No", "PersonelNo", Kind::Plain, {}, true, true},
            {"v_PersonelKartNo", "Kart No", "KartNo", Kind::Plain, {}, true, true},
            {"v_PersonelYetki", "Yetki", "Yetki", Kind::ValueList, privileges, true, true},
            {"v_PersonelSifre", "Şifre", "Sifre", Kind::Plain, {}, true, true},
            {"v_PersonelIzinDurum", "İzin Durumu", "IzinDurum", Kind::ValueList, permissions, true,
             true},
            {"v_PersonelSecim", "Seçim", "Secim", Kind::CheckBox, {}, true, true},
        },
        this);
    PersonelGrid->setObjectName(QStringLiteral("PersonelGrid"));
    PersonelGrid->setColumnsFillWidth(true);
    // Menu commands go through select, so they too are ignored while a copy runs.
    PopupMenu1 = personnelwindow::attachSelectionMenu(
        *PersonelGrid, [this](selection::Command command) { select(command); });

    cxDBNavigator1 = new DataNavigator(context_.data.PersonelKaynak, this);
    cxDBNavigator1->setObjectName(QStringLiteral("cxDBNavigator1"));
    cxDBNavigator1->setGrid(PersonelGrid);

    KaydetButon = personnelwindow::makeButton("KaydetButon",
                                              QStringLiteral("Değişiklikleri Diske Kaydet"), this);
    GonderButon = personnelwindow::makeButton("GonderButon", QStringLiteral("Cihazlara Gönder"), this);
    AlButon = personnelwindow::makeButton("AlButon", QStringLiteral("Cihazdan Al"), this);
    Ilerleme = personnelwindow::makeProgressBar(this);

    // Saving is refused during a copy, but it runs through guarded alone and does not itself set
    // busy_.
    connect(KaydetButon, &QPushButton::clicked, this, [this] {
        if (!busy_)
            guarded([this] { KaydetButonClick(); });
    });
    connect(GonderButon, &QPushButton::clicked, this,
            [this] { terminalFeature([this] { GonderButonClick(); }); });
    connect(AlButon, &QPushButton::clicked, this,
            [this] { terminalFeature([this] { AlButonClick(); }); });
    connect(PersonelGrid, &DataGrid::checkToggled, this, [this](int, const QString& field) {
        // Field names are compared without case, so a column named "secim" matches too.
        if (field.compare(Personel::Secim.text(), Qt::CaseInsensitive) == 0)
            guarded([this] { v_PersonelSecimPropertiesChange(); });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PersonelGrid, 1);
    auto* editing = new QHBoxLayout;
    editing->addWidget(cxDBNavigator1);
    editing->addStretch(1);
    editing->addWidget(KaydetButon);
    layout->addLayout(editing);
    auto* copies = new QHBoxLayout;
    copies->addWidget(GonderButon);
    copies->addWidget(AlButon);
    copies->addWidget(Ilerleme, 1);
    copies->addStretch(1);
    layout->addLayout(copies);

    resize(kWidth, kHeight);
}

TPersonelForm::~TPersonelForm() = default;

void TPersonelForm::useWindows(TCihazSecimForm& cihazSecim, TPersonelSecimForm& personelSecim)
{
    cihazSecimForm_ = &cihazSecim;
    personelSecimForm_ = &personelSecim;
}

void TPersonelForm::requireWindows() const
{
    // Both windows are set together by useWindows; if either is missing, the copy is refused with
    // an Error.
    if (!cihazSecimForm_ || !personelSecimForm_)
        throw Error(QStringLiteral("Cihaz seçim penceresi yok."));
}

void TPersonelForm::terminalFeature(const std::function<void()>& handler)
{
    if (busy_)
        return;
    {
        // busy_ goes back to false when this scope ends, however the handler ended.
        const QScopedValueRollback busy(busy_, true);
        guarded(handler);
    }
    // A close asked for during the copy is carried out now, once, and the request is cleared.
    if (std::exchange(closeRequested_, false))
        close();
}

void TPersonelForm::KaydetButonClick()
{
    // Text typed into a cell and not yet left belongs to the row too.
    PersonelGrid->finishEditing();
    PersonnelRegister(context_).save();
}

void TPersonelForm::AlButonClick()
{
    requireWindows();
    cihazSecimForm_->setOkCaption(QString::fromUtf8(kFetchCaption));
    // Cancelling the chooser ends the click here, before any link opens.
    if (cihazSecimForm_->exec() != QDialog::Accepted)
        return;
    // The link goes to CihazTable's current row, the one the chooser left; a link that does not
    // open ends the click.
    LinkSession link(*CC_, linkValuesOf(context_.data.CihazTable), linksite::kPersonnel);
    if (!link.linked())
        return;

    UserFetch::Result result;
    std::exception_ptr failure;
    try {
        // The counts the selection window hands back decide the message shown below.
        result = personelSecimForm_->showFor(link);
    } catch (...) {
        // The failure is held so that the link can still be closed first.
        failure = std::current_exception();
    }
    // The link ends however the window closed, and before any box: an
    // error of the copy reaches the operator with the terminal free again.
    try {
        link.close();
    } catch (...) {
        // An error from closing is raised only when the copy itself succeeded; otherwise the
        // copy's error is the one that reaches the operator.
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (result.unread > 0)
        dialogs().showMessage(UserFetch::unreadMessage(result.unread));
}

void TPersonelForm::GonderButonClick()
{
    requireWindows();
    cihazSecimForm_->setOkCaption(QString::fromUtf8(kSendCaption));
    if (cihazSecimForm_->exec() != QDialog::Accepted)
        return;
    // The send reports its progress through this pump to Ilerleme.
    ProgressPump pump(*Ilerleme, {PersonelGrid, cxDBNavigator1, KaydetButon, GonderButon, AlButon});
    PumpedCopyProgress progress(pump);
    // The Result is not used here, because run shows its own refusal message.
    UserSend::run(*CC_, context_, &progress);
}

void TPersonelForm::v_PersonelSecimPropertiesChange()
{
    // A tick reaches the table on the click itself, also on a row that the
    // navigator is editing or inserting; the file waits for the save.
    Table& personnel = context_.data.PersonelTable;
    if (personnel.state() == Table::State::Edit || personnel.state() == Table::State::Insert)
        personnel.post();
}

void TPersonelForm::mnSe1Click()
{
    select(selection::Command::SelectAll);
}

void TPersonelForm::mnKaldr1Click()
{
    select(selection::Command::ClearAll);
}

void TPersonelForm::DierleriniSe1Click()
{
    select(selection::Command::SelectOthers);
}

void TPersonelForm::select(selection::Command command)
{
    // Selection changes are refused during a copy so the rows being walked keep their ticks.
    if (busy_)
        return;
    selection::apply(command, context_.data.PersonelTable, Personel::Secim);
}

void TPersonelForm::reject()
{
    // Escape during a copy closes the window once the copy has ended.
    if (busy_) {
        // The request is kept, and terminalFeature carries it out when the copy ends.
        closeRequested_ = true;
        return;
    }
    QDialog::reject();
}

void TPersonelForm::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        // Ignoring the event keeps the window open until terminalFeature closes it after the copy.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace tavlo
