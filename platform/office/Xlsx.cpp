/*
 * Collects typed cells in ordered maps and turns them into an .xlsx file through libxlsxwriter.
 * Cell writes check their position first, so a bad row or column raises at once, while sheet
 * names, text lengths and column widths are judged by the writer during the save. Saving copies
 * sheets, widths and cells into a workbook built under a temporary name. That file takes the
 * requested name only after the writer has closed without an error.
 */
#include "platform/office/Xlsx.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Valid rows are 0 to 1048575 and valid columns 0 to 16383. The test has to come before the save
// casts both to the writer's unsigned types, where -1 would turn into a large index and column
// 65536 into 0.
void CheckCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= int(LXW_ROW_MAX) || col >= int(LXW_COL_MAX))
        throw EInOutError(QStringLiteral("Planilha: célula fora dos limites (linha %1, coluna %2): %3")
                              .arg(row)
                              .arg(col)
                              .arg(QString::fromUtf8(lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE))));
}

// Also called with a code chosen here, where the writer returned only a null pointer or was not
// reached yet, to borrow its wording.
[[noreturn]] void Falha(const QString &what, lxw_error error)
{
    throw EInOutError(QStringLiteral("Planilha: %1: %2").arg(what, QString::fromUtf8(lxw_strerror(error))));
}

void Verifica(lxw_error error, const QString &what)
{
    if (error != LXW_NO_ERROR)
        Falha(what, error);
}

// The spreadsheet's day numbers count from 1900-01-01 = 1 and keep the
// phantom 29/02/1900, so they meet ours (days since 1899-12-30) from
// 1900-03-01 on and lie one below ours before it.
double SerialPlanilha(TDateTime value)
{
    // 1900-01-01 is 2 here and becomes 1, 1900-02-28 goes from 60 to 59, and 1900-03-01 stays 61.
    // Values below 2, such as a bare time of 0.5, pass unchanged.
    const double d = value.Value();
    return (d >= 2 && d < 61) ? d - 1 : d;
}

// Closes the writer's workbook (which frees it) on every way out.
struct WorkbookHandle {
    lxw_workbook *book = nullptr;
    bool closed = false;
    lxw_error Close()
    {
        // Marked before the call: the book is gone whatever the result, and a second close would
        // use freed memory.
        closed = true;
        return workbook_close(book);
    }
    ~WorkbookHandle()
    {
        if (book && !closed)
            workbook_close(book);
    }
};

} // namespace

void TXlsxSheet::Put(int row, int col, TXlsxCell cell)
{
    CheckCell(row, col);
    // A later write replaces the whole earlier cell, with its type and number format.
    m_cells[{row, col}] = std::move(cell);
}

void TXlsxSheet::WriteNumber(int row, int col, double value, const QString &numberFormat)
{
    TXlsxCell c;
    c.Kind = TXlsxCellKind::Number;
    c.Number = value;
    c.NumberFormat = numberFormat;
    Put(row, col, std::move(c));
}

void TXlsxSheet::WriteText(int row, int col, const QString &value)
{
    TXlsxCell c;
    c.Kind = TXlsxCellKind::Text;
    c.Text = value;
    Put(row, col, std::move(c));
}

void TXlsxSheet::WriteDateTime(int row, int col, TDateTime value, const QString &numberFormat)
{
    TXlsxCell c;
    c.Kind = TXlsxCellKind::DateTime;
    c.Value = value;
    c.NumberFormat = numberFormat;
    Put(row, col, std::move(c));
}

void TXlsxSheet::WriteBoolean(int row, int col, bool value)
{
    TXlsxCell c;
    c.Kind = TXlsxCellKind::Boolean;
    // Kept as 1 or 0 in Number; the save turns it back with a test against 0.
    c.Number = value ? 1 : 0;
    Put(row, col, std::move(c));
}

void TXlsxSheet::WriteBlank(int row, int col)
{
    // The position is checked even though nothing gets stored. Erasing a cell that was never
    // written does nothing.
    CheckCell(row, col);
    m_cells.erase({row, col});
}

double TXlsxSheet::ColumnWidth(int col) const
{
    const auto it = m_widths.find(col);
    return it == m_widths.end() ? 0 : it->second;
}

TXlsxCell TXlsxSheet::Cell(int row, int col) const
{
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? TXlsxCell{} : it->second;
}

void TXlsxSheet::Clear()
{
    // The sheet's name stays.
    m_cells.clear();
    m_widths.clear();
}

TXlsxSheet &TXlsxWorkbook::AddSheet(const QString &name)
{
    // Each sheet is its own heap object, so the returned reference stays valid while more sheets
    // are added, until Clear or the end of the workbook.
    m_sheets.push_back(std::make_unique<TXlsxSheet>(name));
    return *m_sheets.back();
}

void TXlsxWorkbook::SaveToFile(const QString &path) const
{
    if (path.isEmpty())
        throw EInOutError(QStringLiteral("Planilha: nenhum arquivo informado."));
    const QFileInfo destino(path);
    if (!destino.absoluteDir().exists())
        Falha(QStringLiteral("a pasta de %1 não existe").arg(path), LXW_ERROR_CREATING_XLSX_FILE);
    // The writer builds the file in place: it is built under a temporary
    // name and takes the place of an earlier file of that name, as saving a
    // spreadsheet always did, only when complete.
    TAtomicFile arquivo(path, TAtomicFile::TMode::ReplaceExisting);
    const QByteArray nomeTemporario = QFile::encodeName(arquivo.TempPath());

    // Declared after arquivo and so destroyed before it: the writer lets go of the temporary file
    // first.
    WorkbookHandle h;
    h.book = workbook_new(nomeTemporario.constData());
    if (!h.book)
        Falha(QStringLiteral("não foi possível criar a pasta de trabalho %1").arg(path), LXW_ERROR_MEMORY_MALLOC_FAILED);
    try {
        QHash<QString, lxw_format *> formatos;
        // Keeps one writer format per distinct number format, shared by all sheets, so a thousand
        // dates shown alike need one. The hash slot is taken by reference: a new key starts as
        // null and is filled in place. An empty string gives null, the general format.
        auto formato = [&](const QString &numberFormat) -> lxw_format * {
            if (numberFormat.isEmpty())
                return nullptr;
            lxw_format *&f = formatos[numberFormat];
            if (!f) {
                f = workbook_add_format(h.book);
                if (!f)
                    Falha(QStringLiteral("formato %1").arg(numberFormat), LXW_ERROR_MEMORY_MALLOC_FAILED);
                format_set_num_format(f, numberFormat.toUtf8().constData());
            }
            return f;
        };

        std::vector<const TXlsxSheet *> folhas;
        for (const auto &s : m_sheets)
            folhas.push_back(s.get());
        // Has to live as long as the loop below, since folhas holds plain pointers.
        const TXlsxSheet vazia(QStringLiteral("Sheet1"));
        if (folhas.empty())
            folhas.push_back(&vazia);

        for (const TXlsxSheet *folha : folhas) {
            const QByteArray nome = folha->Name().toUtf8();
            // Asked first because it names the reason, such as a forbidden character or a repeated
            // name; adding the sheet only returns null.
            Verifica(workbook_validate_sheet_name(h.book, nome.constData()),
                     QStringLiteral("nome de planilha \"%1\"").arg(folha->Name()));
            lxw_worksheet *ws = workbook_add_worksheet(h.book, nome.constData());
            if (!ws)
                Falha(QStringLiteral("nome de planilha \"%1\"").arg(folha->Name()), LXW_ERROR_SHEETNAME_ALREADY_USED);
            for (const auto &[col, largura] : folha->ColumnWidths())
                Verifica(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), largura, nullptr),
                         QStringLiteral("largura da coluna %1").arg(col));
            for (const auto &[pos, cell] : folha->Cells()) {
                const auto row = lxw_row_t(pos.first);
                const auto col = lxw_col_t(pos.second);
                const QString onde = QStringLiteral("linha %1, coluna %2").arg(pos.first).arg(pos.second);
                switch (cell.Kind) {
                // The Write methods store no blank cell; this case completes the switch.
                case TXlsxCellKind::Blank:
                    break;
                case TXlsxCellKind::Number:
                    Verifica(worksheet_write_number(ws, row, col, cell.Number, formato(cell.NumberFormat)), onde);
                    break;
                case TXlsxCellKind::Text:
                    Verifica(worksheet_write_string(ws, row, col, cell.Text.toUtf8().constData(), nullptr), onde);
                    break;
                // A date is a plain number in the file, and only its number format makes it show
                // as a date.
                case TXlsxCellKind::DateTime:
                    Verifica(worksheet_write_number(ws, row, col, SerialPlanilha(cell.Value),
                                                    formato(cell.NumberFormat)),
                             onde);
                    break;
                case TXlsxCellKind::Boolean:
                    Verifica(worksheet_write_boolean(ws, row, col, cell.Number != 0, nullptr), onde);
                    break;
                }
            }
        }
        // The writer produces the package while closing, so a full disk shows up here and must be
        // checked before Commit.
        Verifica(h.Close(), QStringLiteral("gravação de %1").arg(path));
    } catch (...) {
        // After a failed Close the book is already freed. After an earlier failure it is closed
        // now, and that result is dropped in favour of the first error.
        if (!h.closed)
            h.Close();
        throw;
    }
    arquivo.Commit();
}
