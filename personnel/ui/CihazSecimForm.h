#pragma once

#include <QDialog>

class QPushButton;

namespace tavlo {

class DataGrid;
class ProgramContext;

// The terminal chooser "Cihaz Seçimi": the terminal list, whose current row
// it shares with the main window's, over an OK button that the opener
// captions ("Cihazdan Al", "Cihaza Gönder") and "İptal". The terminal of a
// personnel copy is the current row when it closes with OK; "İptal",
// Escape and a close by the frame all cancel.
class TCihazSecimForm : public QDialog {
    Q_OBJECT
public:
    explicit TCihazSecimForm(ProgramContext& context, QWidget* parent = nullptr);
    ~TCihazSecimForm() override;

    // The caption stays until the next opener sets another.
    void setOkCaption(const QString& caption);
    QString okCaption() const;

private:
    ProgramContext& context_;

    DataGrid* CihazGrid = nullptr;
    QPushButton* GonderButon = nullptr;
    QPushButton* cxButton1 = nullptr;
};

}  // namespace tavlo
