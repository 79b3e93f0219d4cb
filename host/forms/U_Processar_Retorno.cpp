#include "host/forms/U_Processar_Retorno.h"

const QString TF_Processar_Retorno::FiltroArquivo = QStringLiteral("ret|*.ret|txt|*.txt|dat|*.dat");

TF_Processar_Retorno::TF_Processar_Retorno(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Processar_Retorno"));
    SetCaption(QStringLiteral("Processar Arquivo Retorno"));

    Edit2 = new TEdit(this, this);
    Edit2->SetName(QStringLiteral("Edit2"));
    Label8 = new TLabel(this, this);
    Label8->SetName(QStringLiteral("Label8"));
    Label8->SetAlignment(taCenter);
    Label8->SetCaption(QStringLiteral("Confirmação de Agendamento"));
    b_processa = new TSpeedButton(this, this);
    b_processa->SetName(QStringLiteral("b_processa"));
    b_processa->SetCaption(QStringLiteral("&Processa Retorno"));
    b_processa->SetEnabled(false);

    // The list's template: one row with every column empty and the marks at 0.
    Q_Retorno = std::make_unique<TQuery>(QStringLiteral("Q_Retorno"), QStringLiteral("Data_Base"));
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
    Q_Retorno->SetCachedUpdates(true);
    Q_Retorno->SetUpdateObject(Upd_Retorno.get());
    // A new row starts unprocessed and not scheduled; the readers give the verdict.
    Q_Retorno->OnNewRecord = [](TDataSet *ds) {
        ds->FieldByName(u"PROCESSAR")->SetAsInteger(0);
        ds->FieldByName(u"AGENDAMENTO")->SetAsInteger(0);
    };

    Q_LocalizaPagamento = std::make_unique<TQuery>(QStringLiteral("Q_LocalizaPagamento"), QStringLiteral("Data_Base"));
    Q_LocalizaPagamento->SQL().SetLines({
        QStringLiteral("select i.sequencial_item_pagamento"),
        QStringLiteral("  from korva_fin.item_pagamento_eletronico i"),
        QStringLiteral(" where i.id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade"),
    });
}

TF_Processar_Retorno::~TF_Processar_Retorno() = default;

TF_Processar_Retorno::TNomeArquivo &TF_Processar_Retorno::TNomeArquivo::operator=(const QString &nome)
{
    m_form->Edit2->SetText(nome);
    return *this;
}

TF_Processar_Retorno::TNomeArquivo::operator QString() const { return m_form->Edit2->Text(); }
