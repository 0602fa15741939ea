/*
 * Builds the terminal chooser: a read-only grid over CihazKaynak, with a tick column and a row
 * header, above two buttons that end the dialog with accept or reject. Openers set the OK caption
 * before exec. After an accept they use CihazTable's current row, which this grid moves.
 */
#include "personnel/ui/CihazSecimForm.h"

#include "personnel/ui/WindowParts.h"
#include "platform/ui/DataGrid.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {
namespace {

constexpr int kWidth = 281;
constexpr int kHeight = 364;

}  // namespace

TCihazSecimForm::TCihazSecimForm(ProgramContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("CihazSecimForm"));
    setWindowTitle(QStringLiteral("Cihaz Seçimi"));
    setStyleSheet(QLatin1String(personnelwindow::kStyle));

    CihazGrid = new DataGrid(
        context_.data.CihazKaynak,
        {
            {"v_Isaret", "Seç", "Isaret", GridColumn::Kind::CheckBox, {}, false, false},
            {"v_CihazTableCihazNo", "Cz.No", "CihazNo", GridColumn::Kind::Plain, {}, true, false},
            {"v_CihazTableCihazAdi", "Cihaz Adı", "CihazAdi", GridColumn::Kind::Plain, {}, true,
             false},
            {"v_CihazTableDurum", "Durum", "Durum", GridColumn::Kind::Plain, {}, false, false},
        },
        this);
    CihazGrid->setObjectName(QStringLiteral("CihazGrid"));
    // The chooser only moves the current row; no terminal field is edited here.
    CihazGrid->setReadOnly(true);
    // The row indicator.
    CihazGrid->verticalHeader()->show();
    CihazGrid->verticalHeader()->setDefaultSectionSize(22);
    CihazGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit their content, and the last one, Durum, takes the spare width.
    CihazGrid->horizontalHeader()->setStretchLastSection(true);

    // The caption set here holds only until an opener calls setOkCaption.
    GonderButon = personnelwindow::makeButton("GonderButon", QStringLiteral("Cihazdan Al"), this);
    cxButton1 = personnelwindow::makeButton("cxButton1", QStringLiteral("İptal"), this);
    // Enter chooses the current terminal.
    GonderButon->setDefault(true);
    connect(GonderButon, &QPushButton::clicked, this, &QDialog::accept);
    // Both buttons only end exec with a result; acting on it is left to the opener.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CihazGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GonderButon);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    resize(kWidth, kHeight);
}

TCihazSecimForm::~TCihazSecimForm() = default;

void TCihazSecimForm::setOkCaption(const QString& caption)
{
    GonderButon->setText(caption);
}

QString TCihazSecimForm::okCaption() const
{
    return GonderButon->text();
}

}  // namespace tavlo
