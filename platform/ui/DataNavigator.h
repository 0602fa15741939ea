#pragma once

#include <QWidget>

class QToolButton;

namespace tavlo {

class DataGrid;
class Table;
class TableModel;

// The buttons that work on one data source's current row: insert a new row
// (at the end), delete the current row after the "UYARI" question, start
// editing it, post it, cancel its change, and refresh the views. A button
// that has nothing to act on is disabled: post and cancel only while a row
// is being edited or inserted, delete and edit only when there is a row.
//
// Given the grid that shows the source, a post first writes that grid's
// open cell editor into the row, and a cancel drops it.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kDeleteQuestion = "Kayıt silinsin mi?";

    explicit DataNavigator(TableModel& source, QWidget* parent = nullptr);
    ~DataNavigator() override;

    void setGrid(DataGrid* grid) { grid_ = grid; }

    // The buttons' actions, each also run behind the guard by its button.
    void insertRow();
    void deleteRow();
    void editRow();
    void postRow();
    void cancelRow();
    void refreshRows();

    // Makes each button's enabled state follow the table's state.
    void updateButtons();

private:
    QToolButton* addButton(const char* name, const QString& glyph, const QString& caption,
                           void (DataNavigator::*action)());

    TableModel& source_;
    Table& table_;
    DataGrid* grid_ = nullptr;

    QToolButton* insertButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QToolButton* editButton_ = nullptr;
    QToolButton* postButton_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
};

}  // namespace tavlo
