/*
 * Builds the return-processing form in code and checks what the user typed before handing the form
 * to a callback. The constructor creates the controls, then the cached list query, the grid over
 * it and the button handlers. A click on B_Ler runs B_LerClick, which wants a positive bank code
 * and a file name and only then calls OnLeArquivo with the form. The file name is kept in Edit2
 * alone: the dialog, the check and NomeArquivo work on that text. Reading the file and filling
 * Q_Retorno are left to whoever sets OnLeArquivo.
 */
#include "host/forms/U_Processar_Retorno.h"

#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

#include <QFontMetrics>
#include <algorithm>

// Caption and mask alternate, separated by bars, so this gives three choices; a new extension
// needs both halves of its pair.
const QString TF_Processar_Retorno::FiltroArquivo = QStringLiteral("ret|*.ret|txt|*.txt|dat|*.dat");

TF_Processar_Retorno::TF_Processar_Retorno(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Processar_Retorno"));
    SetCaption(QStringLiteral("Processar Arquivo Retorno"));

    resize(900, 520);

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(66);
    Panel1->SetBevelOuter(bvNone);
    // The left edge and the width are the same for both labels, which keeps them clear of the
    // edits that start at 62; only the top changes.
    auto rotulo = [this](const char *nome, const QString &texto, int top) {
        auto *l = new TLabel(this, Panel1);
        l->SetName(QLatin1String(nome));
        l->SetCaption(texto);
        l->SetBounds(8, top, 50, 16);
    };
    rotulo("Label1", QStringLiteral("Banco"), 10);
    rotulo("Label2", QStringLiteral("Arquivo"), 38);
    Edit1 = new TEdit(this, Panel1);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetBounds(62, 6, 60, 22);
    Edit2 = new TEdit(this, Panel1);
    Edit2->SetName(QStringLiteral("Edit2"));
    Edit2->SetBounds(62, 34, 460, 22);
    SpeedButton1 = new TSpeedButton(this, Panel1);
    SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("..."));
    SpeedButton1->SetHint(QStringLiteral("Localizar o arquivo de retorno"));
    SpeedButton1->SetBounds(526, 33, 24, 24);
    B_Ler = new TSpeedButton(this, Panel1);
    B_Ler->SetName(QStringLiteral("B_Ler"));
    B_Ler->SetCaption(QStringLiteral("&Ler Arquivo"));
    B_Ler->SetBounds(566, 5, 130, 25);
    b_processa = new TSpeedButton(this, Panel1);
    b_processa->SetName(QStringLiteral("b_processa"));
    b_processa->SetCaption(QStringLiteral("&Processa Retorno"));
    b_processa->SetBounds(566, 33, 130, 25);
    // There is nothing to process until a file has been read, so the button starts disabled and
    // the reading decides whether it is enabled.
    b_processa->SetEnabled(false);

    Label8 = new TLabel(this, this);
    Label8->SetName(QStringLiteral("Label8"));
    Label8->SetAutoSize(false);
    Label8->SetAlign(alTop);
    Label8->SetHeight(20);
    Label8->SetAlignment(taCenter);
    // This is only the starting text. A reader that does not set the caption leaves whatever stood
    // there before.
    Label8->SetCaption(QStringLiteral("Confirmação de Agendamento"));

    // The list's template: one row with every column empty and the marks at 0.
    Q_Retorno = std::make_unique<TQuery>(QStringLiteral("Q_Retorno"), QStringLiteral("Data_Base"));
    // The casts give the columns their types and sizes without any real table behind them.
    // CAMPO_TOTAL is wider than the other texts because it takes bank, branch and account joined,
    // such as 341/01234-5/12345-6.
    Q_Retorno->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 3756*/"),
        QStringLiteral("       CAST(NULL AS NUMERIC) ID, CAST(NULL AS VARCHAR(26)) SITUACAO,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) CGC, CAST(NULL AS VARCHAR(26)) FORNECEDOR,"),
        QStringLiteral("       CAST(NULL AS NUMERIC) BANCO, CAST(NULL AS VARCHAR(26)) AGENCIA,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) DIGITO_AGENCIA, CAST(NULL AS NUMERIC) CONTA_CORRENTE,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) DIGITO_CONTA_CORRENTE, CAST(NULL AS VARCHAR(51)) CAMPO_TOTAL,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) NUMERO_PAGAMENTO, CAST(NULL AS NUMERIC) VALOR_DOCUMENTO,"),
        QStringLiteral("       CAST(NULL AS NUMERIC) VALOR_PAGAMENTO, CAST(NULL AS NUMERIC) TIPO_DOCUMENTO,"),
        QStringLiteral("       CAST(NULL AS NUMERIC) FORMA_PAGAMENTO, CAST(NULL AS TIMESTAMP(0)) DATA_VENCIMENTO,"),
        QStringLiteral("       CAST(NULL AS TIMESTAMP(0)) DATA_PAGAMENTO,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) IR1, CAST(NULL AS VARCHAR(26)) IR2, CAST(NULL AS VARCHAR(26)) IR3,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) IR4, CAST(NULL AS VARCHAR(26)) IR5,"),
        QStringLiteral("       CAST(NULL AS VARCHAR(26)) NUMERO_TITULO, CAST(NULL AS VARCHAR(1)) TIPO,"),
        QStringLiteral("       CAST(NULL AS NUMERIC) CODIGO_BANCO, CAST(NULL AS NUMERIC) ID_TITULO_PAGAR_MODALIDADE,"),
        QStringLiteral("       CAST(0 AS NUMERIC) PROCESSAR, CAST(0 AS NUMERIC) AGENDAMENTO"),
        QStringLiteral("  FROM DUAL"),
    });
    Upd_Retorno = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Retorno"));
    // A SELECT on DUAL has no table to write back to, so the rows a reader adds have to stay in
    // the client's cache.
    Q_Retorno->SetCachedUpdates(true);
    Q_Retorno->SetUpdateObject(Upd_Retorno.get());
    // A new row starts unprocessed and not scheduled; the readers give the verdict.
    Q_Retorno->OnNewRecord = [](TDataSet *ds) {
        ds->FieldByName(u"PROCESSAR")->SetAsInteger(0);
        ds->FieldByName(u"AGENDAMENTO")->SetAsInteger(0);
    };

    // Amounts as the module shows money everywhere ("1.500,00"), to the right.
    Q_Retorno->AfterOpen = [](TDataSet *ds) {
        // The format is set at each opening because the fields are looked up on the open list. In
        // the pattern the comma marks the thousands and the point the decimals, whatever signs are
        // shown on screen.
        for (const char16_t *campo : {u"VALOR_DOCUMENTO", u"VALOR_PAGAMENTO"}) {
            TField *f = ds->FieldByName(campo);
            f->DisplayFormat = QStringLiteral("#,##0.00");
            f->Alignment = taRightJustify;
        }
    };

    DS_Retorno = std::make_unique<TDataSource>(QStringLiteral("DS_Retorno"));
    DS_Retorno->SetDataSet(Q_Retorno.get());
    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetReadOnly(true);
    // The order here is the column order of the grid, and the tests address columns by it:
    // NUMERO_TITULO is column 5, VALOR_DOCUMENTO 6 and VALOR_PAGAMENTO 7.
    const struct {
        const char *campo;
        const char *titulo;
        int largura;
    } colunas[] = {
        {"ID", "Registro", 65}, {"SITUACAO", "Situação", 80}, {"FORNECEDOR", "Fornecedor", 180},
        {"CAMPO_TOTAL", "Destino", 150}, {"NUMERO_PAGAMENTO", "Pagamento", 75},
        {"NUMERO_TITULO", "Título", 70}, {"VALOR_DOCUMENTO", "Valor Documento", 110},
        {"VALOR_PAGAMENTO", "Valor Pago", 90}, {"DATA_VENCIMENTO", "Vencimento", 80},
        {"DATA_PAGAMENTO", "Pagamento em", 80}, {"IR1", "Ocorr. 1", 50}, {"IR2", "Ocorr. 2", 50},
        {"IR3", "Ocorr. 3", 50}, {"IR4", "Ocorr. 4", 50}, {"IR5", "Ocorr. 5", 50},
    };
    // A column is never narrower than its title: the widths above are in the
    // design's font, the screen's may be wider.
    const QFontMetrics medida(DBGrid1->font());
    for (const auto &c : colunas) {
        const QString titulo = QString::fromUtf8(c.titulo);
        // The 24 pixels leave room around the title. With a width of 110, a title measuring 80
        // keeps 110 because 104 is less, while one measuring 100 widens the column to 124.
        DBGrid1->AddColumn(QLatin1String(c.campo), titulo, std::max(c.largura, medida.horizontalAdvance(titulo) + 24));
    }
    DBGrid1->SetDataSource(DS_Retorno.get());

    SpeedButton1->OnClick = [this](TObject *) { SpeedButton1Click(); };
    B_Ler->OnClick = [this](TObject *) { B_LerClick(); };
    // Runs once the aligned children exist, so that the panel and the label take the top and the
    // grid gets what is left.
    RealignChildren();

    Q_LocalizaPagamento = std::make_unique<TQuery>(QStringLiteral("Q_LocalizaPagamento"), QStringLiteral("Data_Base"));
    // Only the statement is set here; the parameter has to be given a modality key before the
    // query is opened.
    Q_LocalizaPagamento->SQL().SetLines({
        QStringLiteral("select i.sequencial_item_pagamento"),
        QStringLiteral("  from korva_fin.item_pagamento_eletronico i"),
        QStringLiteral(" where i.id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade"),
    });
}

// Members are destroyed after this body but before the TForm base, and the grid is owned by the
// form. Without the detachment the grid would still point to a data source that is already gone.
TF_Processar_Retorno::~TF_Processar_Retorno()
{
    // The grid lets go of the data source before the list goes.
    DBGrid1->SetDataSource(nullptr);
}

// Blanks around the number are ignored and leading zeros do not matter: "001" gives 1. Empty,
// non-numeric or overflowing text gives 0, while a negative number comes back as typed, so callers
// test for a value above 0.
int TF_Processar_Retorno::CodigoBanco() const
{
    bool ok = false;
    const int codigo = Edit1->Text().trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

// The dialog starts from the name already in Edit2, and cancelling leaves that name as it was.
void TF_Processar_Retorno::SpeedButton1Click()
{
    TOpenDialog dialogo(this);
    dialogo.Title = QStringLiteral("Arquivo de retorno");
    dialogo.Filter = FiltroArquivo;
    dialogo.FileName = Edit2->Text();
    if (dialogo.Execute()) Edit2->SetText(dialogo.FileName);
}

// The bank is checked before the file, so the user gets one message at a time. Trimming serves the
// check only; the text in Edit2 stays as typed. Without a callback the click ends quietly.
void TF_Processar_Retorno::B_LerClick()
{
    if (CodigoBanco() <= 0) {
        MessageDlg(QStringLiteral("Informe o código do banco."), mtWarning, mbOK);
        return;
    }
    if (Edit2->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Informe o arquivo de retorno."), mtWarning, mbOK);
        return;
    }
    if (OnLeArquivo) OnLeArquivo(this);
}

// Nothing is stored in the proxy: an assignment changes the edit box at once, and returning the
// proxy allows chained assignments.
TF_Processar_Retorno::TNomeArquivo &TF_Processar_Retorno::TNomeArquivo::operator=(const QString &nome)
{
    m_form->Edit2->SetText(nome);
    return *this;
}

// Reads the box at each conversion, so a name typed by the user and one set by a caller look the
// same; blanks are not trimmed.
TF_Processar_Retorno::TNomeArquivo::operator QString() const { return m_form->Edit2->Text(); }
