#pragma once
// The value block of a receipt: gross and net (one typed, the other
// computed), two additions and two discounts, each with the ledger account
// it is posted to and that account's description, the account lookup, the
// per-line default account and the suggested addition or discount.
//
// Six detail forms carry it and differ only in a few points; each gives its
// own TPoliticaValorRecebimento and lets the block build its controls on
// the form, bound to the row the form edits.

#include "platform/db/DataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Controls.h"

#include <array>
#include <functional>

class TButton;
class TDBEdit;
class TDBText;
class TForm;
class TLabel;
class TRadioButton;

// How one member of the family differs from the others.
struct TPoliticaValorRecebimento {
    // The company of the lookups, the description and the account check.
    std::function<int()> Empresa;
    // The program tag written into the lookup statement.
    QString Programa;
    // Lookup filters: last-level accounts, active accounts, and per line
    // (addition 1, addition 2, discount 1, discount 2) visible to finance.
    bool UltimoNivel = true;
    bool Ativa = true;
    std::array<bool, 4> VisivelFinanceiro{};
    // The description lookup also wants the account active.
    bool DescricaoSoAtiva = false;
    // The description is shown in the line's label instead of the row's
    // DESCRICAO_CONTA_* field (the row has none).
    bool DescricaoEmRotulo = false;
    // Account exit refuses an account that is not of the last level, of the
    // company or (where the line asks) visible to finance; the account's key
    // then goes to the row's key column of the line.
    bool ValidaConta = false;
    // The per-line rule and where its default accounts come from (account
    // numbers, 0 when none).
    bool RegraLinha = true;
    std::function<double(int Linha)> ContaPadrao;
    // Whether the formula runs now; always when not given.
    std::function<bool()> FormulaRoda;
    // Suggestion from the row's open and net values, when to show it, and
    // whether an open value of 0 or less suggests nothing.
    bool Sugere = true;
    bool SugestaoNaSaidaLiquido = true;
    bool SugestaoNoClique = false;
    bool SemAbertoVazio = true;
    // The edit a radio click enables is painted white only when this says
    // so; always when not given.
    std::function<bool()> Branco;
};

// Gives Controle the focus once the focus change in progress is over (a
// handler running inside one cannot move the focus itself).
void FocaAoTerminar(TWinControl *Controle);

class TEditorValorRecebimento {
public:
    // Builds the block on Pai of Form, bound to Fonte.
    TEditorValorRecebimento(TForm *Form, TWinControl *Pai, TDataSource *Fonte, TPoliticaValorRecebimento Politica);

    // The four lines: addition 1, addition 2, discount 1, discount 2.
    static constexpr int Linhas = 4;

    void Atualiza_Valor();
    void Verifica_Opcao();
    // The company's eight REC_*_PERMITE_* switches read into Parametros: each
    // enables one edit of a line (an account edit with its lookup) in the
    // colour Habilitado; no row, or a switch other than 1, leaves it disabled
    // in the button face. With MantemPermitidos a switch of 1 leaves its
    // controls as they are (a member changing a saved line keeps the state
    // its opener gave them).
    void AplicaPermissoes(TDataSet *Parametros, TColor Habilitado, bool MantemPermitidos = false);
    // The enabled edit and colours of the gross/net choice, without the
    // suggestion labels.
    void AplicaOpcao();
    void Sugestao();
    void AtualizaContaLinha(int Linha);
    void ContaClick(int Linha);
    void ContaExit(int Linha);
    void ContaKeyDown(int Linha, TKey &Key);
    bool Bruto() const;

    TDataSet *Linha() const;

    TDBEdit *DBEdit1;    // gross
    TDBEdit *DBEdit6;    // net
    std::array<TDBEdit *, Linhas> Valor;     // DBEdit7 .. DBEdit10
    std::array<TDBEdit *, Linhas> Conta;     // DBEdit11 .. DBEdit14
    std::array<TButton *, Linhas> Pesquisa;  // b_ca1, b_ca2, b_cd1, b_cd2
    std::array<TDBText *, Linhas> Descricao; // DBText6 .. DBText9
    TRadioButton *Radio_Bruto;
    TRadioButton *Radio_Liquido;
    TLabel *Label1;
    TLabel *Label2;

    TPoliticaValorRecebimento Politica;

private:
    void ValidaConta(int Linha);
    TForm *m_form;
    TDataSource *m_fonte;
};
