#pragma once
// What the settlement's forms share when they lay themselves out in code and
// open their statements on the module's connection.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>

namespace liquidacao {

inline std::unique_ptr<TQuery> Consulta(const char *Nome, const QString &Sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(Nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(Sql);
    return q;
}

inline TLabel *Rotulo(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
                      int Width)
{
    auto *l = formularios::Controle<TLabel>(Form, Pai, Nome, Left, Top, Width, 16);
    l->SetCaption(Caption);
    return l;
}

inline TButton *Botao(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
                      int Width, int Height)
{
    auto *b = formularios::Controle<TButton>(Form, Pai, Nome, Left, Top, Width, Height);
    b->SetCaption(Caption);
    return b;
}

// F3 in an edit clicks its lookup button; only while the button is enabled
// unless told otherwise.
inline TKeyEvent F3(TButton *Botao, bool SoHabilitado = true)
{
    return [Botao, SoHabilitado](TObject *, TKey &Key, TShiftState) {
        if (Key == VK_F3 && (!SoHabilitado || Botao->Enabled())) {
            Key = 0;
            Botao->Click();
        }
    };
}

// The shared lookup over the statement given: the chosen row's column, or
// null when the user gave up.
inline QVariant Pesquisa(const QString &Sql, int Coluna, bool PorPalavra,
                         const std::function<void(TQuery &)> &Vincula = {})
{
    TF_PesquisaGlobal *pesquisa = F_PesquisaGlobal;
    pesquisa->Query->Close();
    pesquisa->Query->SQL().SetText(Sql);
    if (Vincula)
        Vincula(*pesquisa->Query);
    pesquisa->WordSearch = PorPalavra;
    pesquisa->ResultField = Coluna;
    return pesquisa->Open();
}

// The company picker: the companies' source keyed by code, showing the name.
inline TDBLookupComboBox *Lista(TForm *Form, const char *Nome, TDataSource *Fonte, int Left, int Top)
{
    auto *c = formularios::Controle<TDBLookupComboBox>(Form, Form, Nome, Left, Top, 300, 21);
    c->SetListSource(Fonte);
    c->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    c->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    return c;
}

// The description of a line's typed code into its field, fetched by the
// code as the server reads it; null (empty) when the code is empty or
// unknown.
inline void Descricao(TDataSet *Linha, const char *Campo, const char *Tabela, const char *Coluna, const char *Chave,
                      const char *CampoCodigo)
{
    const TField *codigo = Linha->FieldByName(CampoCodigo);
    const QVariant v = codigo->IsNull() || codigo->AsString().trimmed().isEmpty()
                           ? QVariant()
                           : BuscaValor(QString::fromLatin1(Tabela), QString::fromLatin1(Coluna),
                                        QString::fromLatin1(Chave), QString(), codigo->AsString().trimmed());
    TField *f = Linha->FieldByName(Campo);
    if (v.isNull())
        f->Clear();
    else
        f->SetAsString(v.toString());
}

} // namespace liquidacao
