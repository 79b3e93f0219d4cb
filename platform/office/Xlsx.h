#pragma once
// A spreadsheet workbook kept in memory and written as an .xlsx file, over
// libxlsxwriter. Cells are typed: a number, a text, a date or date-time with
// the number format that shows it, or an empty cell. Nothing here knows
// where the values come from.
//
//     TXlsxWorkbook book;
//     TXlsxSheet &sheet = book.AddSheet("Relatório");
//     sheet.WriteText(0, 0, "Valor");
//     sheet.WriteNumber(1, 0, 12.5);
//     sheet.WriteDateTime(1, 1, EncodeDate(2020, 2, 1), "dd/mm/yyyy");
//     book.SaveToFile("/home/u/valores.xlsx");
//
// Every failure of the writer (a bad sheet name, a cell out of the sheet's
// range, a text too long, a file that cannot be written) raises EInOutError
// with the writer's own explanation; a failed save leaves any earlier file at
// the path untouched.

#include "platform/rtl/TDateTime.h"

#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

enum class TXlsxCellKind { Blank, Number, Text, DateTime, Boolean };

struct TXlsxCell {
    TXlsxCellKind Kind = TXlsxCellKind::Blank;
    double Number = 0;          // Number and Boolean (0 or 1)
    QString Text;               // Text
    TDateTime Value;            // DateTime
    QString NumberFormat;       // Number and DateTime; empty: the general format
};

class TXlsxSheet {
public:
    explicit TXlsxSheet(QString name) : m_name(std::move(name)) {}

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    // Rows and columns count from 0, as the writer counts them.
    void WriteNumber(int row, int col, double value, const QString &numberFormat = {});
    void WriteText(int row, int col, const QString &value);
    void WriteDateTime(int row, int col, TDateTime value, const QString &numberFormat);
    void WriteBoolean(int row, int col, bool value);
    // An empty cell: nothing is stored, and an earlier value there goes.
    void WriteBlank(int row, int col);

    // Width in characters of the default font.
    void SetColumnWidth(int col, double width) { m_widths[col] = width; }
    // The width set for the column, 0 when none was set.
    double ColumnWidth(int col) const;

    // The cell as it will be written; a blank one when nothing is there.
    TXlsxCell Cell(int row, int col) const;
    bool IsEmpty() const { return m_cells.empty(); }
    void Clear();

    const std::map<std::pair<int, int>, TXlsxCell> &Cells() const { return m_cells; }
    const std::map<int, double> &ColumnWidths() const { return m_widths; }

private:
    void Put(int row, int col, TXlsxCell cell);

    QString m_name;
    std::map<std::pair<int, int>, TXlsxCell> m_cells;
    std::map<int, double> m_widths;
};

class TXlsxWorkbook {
public:
    TXlsxWorkbook() = default;
    TXlsxWorkbook(const TXlsxWorkbook &) = delete;
    TXlsxWorkbook &operator=(const TXlsxWorkbook &) = delete;

    TXlsxSheet &AddSheet(const QString &name);
    int SheetCount() const { return int(m_sheets.size()); }
    TXlsxSheet &Sheet(int index) { return *m_sheets.at(index); }
    const TXlsxSheet &Sheet(int index) const { return *m_sheets.at(index); }
    // No sheets at all.
    void Clear() { m_sheets.clear(); }

    // Writes the workbook as an .xlsx file, replacing the file at the path
    // only once the whole workbook has been written. A workbook without
    // sheets is written with one empty sheet, as the writer requires.
    void SaveToFile(const QString &path) const;

private:
    std::vector<std::unique_ptr<TXlsxSheet>> m_sheets;
};
