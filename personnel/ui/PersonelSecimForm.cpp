#include "personnel/ui/PersonelSecimForm.h"

#include "personnel/ui/WindowParts.h"
#include "platform/Guard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ProgressPump.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "terminal/LinkSession.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <utility>

namespace tavlo {
namespace {

constexpr int kWidth = 782;
constexpr int kHeight = 491;

}  // namespace

TPersonelSecimForm::TPersonelSecimForm(ProgramContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("PersonelSecimForm"));
    setWindowTitle(QStringLiteral("Cihazdaki Personeller"));
    setStyleSheet(QLatin1String(personnelwindow::kStyle));

    // Privilege and permission show as the terminal's bare numbers; only the
    // tick can be changed.
    using Kind = GridColumn::Kind;
    PerTamponGrid = new DataGrid(context_.data.PersonelTamponKaynak,
                                 {
                                     {"v_PerTamponRecId", "RecId", "RecId", Kind::Plain, {}, false, false},
                                     {"v_PerTamponPersonelNo", "PersonelNo", "PersonelNo", Kind::Plain, {}, true, false},
                                     {"v_PerTamponKartNo", "KartNo", "KartNo", Kind::Plain, {}, true, false},
                                     {"v_PerTamponYetki", "Yetki", "Yetki", Kind::Plain, {}, true, false},
                                     {"v_PerTamponSifre", "Sifre", "Sifre", Kind::Plain, {}, true, false},
                                     {"v_PerTamponIzinDurum", "IzinDurum", "IzinDurum", Kind::Plain, {}, true, false},
                                     {"v_PerTamponBackup", "Parmak List.", "Backup", Kind::Plain, {}, true, false},
                                     {"v_PerTamponSecim", "Secim", "Secim", Kind::CheckBox, {}, true, true},
                                 },
                                 this);
    PerTamponGrid->setObjectName(QStringLiteral("PerTamponGrid"));
    PerTamponGrid->setColumnsFillWidth(true);
    PopupMenu1 = personnelwindow::attachSelectionMenu(
        *PerTamponGrid, [this](selection::Command command) { select(command); });

    GonderButon = personnelwindow::makeButton(
        "GonderButon", QStringLiteral("Seçilenleri Bilgisayara Kopyala"), this);
    cxButton1 = personnelwindow::makeButton("cxButton1", QStringLiteral("İptal"), this);
    Ilerleme = personnelwindow::makeProgressBar(this);
    connect(GonderButon, &QPushButton::clicked, this, [this] { guarded([this] { GonderButonClick(); }); });
    connect(cxButton1, &QPushButton::clicked, this, &TPersonelSecimForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PerTamponGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GonderButon);
    buttons->addWidget(Ilerleme, 1);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    resize(kWidth, kHeight);
}

TPersonelSecimForm::~TPersonelSecimForm() = default;

UserFetch::Result TPersonelSecimForm::showFor(const LinkSession& link)
{
    MakineNo_ = link.machine();
    result_ = {};
    failure_ = nullptr;
    // The list of an earlier terminal goes first, also when this read fails.
    UserFetch::listUsers(link, context_.data.PersonelTampon);
    link_ = &link;
    exec();
    link_ = nullptr;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::exchange(result_, {});
}

void TPersonelSecimForm::GonderButonClick()
{
    if (busy_)
        return;
    if (!link_) {
        accept();
        return;
    }
    {
        const QScopedValueRollback busy(busy_, true);
        ProgressPump pump(*Ilerleme, {PerTamponGrid, GonderButon, cxButton1});
        PumpedCopyProgress progress(pump);
        try {
            result_ = UserFetch::copyTicked(context_, *link_, &progress);
        } catch (...) {
            // Shown by the opener once the link is closed.
            failure_ = std::current_exception();
        }
    }
    if (failure_)
        QDialog::reject();
    else
        accept();
}

void TPersonelSecimForm::reject()
{
    // Escape and "İptal" wait for the copy; it closes the window itself.
    if (!busy_)
        QDialog::reject();
}

void TPersonelSecimForm::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPersonelSecimForm::mnSe1Click()
{
    select(selection::Command::SelectAll);
}

void TPersonelSecimForm::mnKaldr1Click()
{
    select(selection::Command::ClearAll);
}

void TPersonelSecimForm::DierleriniSe1Click()
{
    select(selection::Command::SelectOthers);
}

void TPersonelSecimForm::select(selection::Command command)
{
    if (busy_)
        return;
    selection::apply(command, context_.data.PersonelTampon, Tampon::Secim);
}

}  // namespace tavlo
