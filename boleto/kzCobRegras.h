#pragma once
// What the bank rule classes share: the shorthand they are written in, the
// recipes several banks use alike, and the registration of each bank unit.
// Only the bank units and the core include this header.

#include "boleto/kzCobranca.h"

namespace kzcob {

// X(n): right-aligned to n positions, filled with "0".
inline QString Z(const QString &texto, int tamanho)
{
    return FormatarCampo(texto, tamanho, false, QLatin1Char('0'));
}

// X(n blank) and X(n left): filled with blanks, right- or left-aligned.
inline QString B(const QString &texto, int tamanho)
{
    return FormatarCampo(texto, tamanho, false, QLatin1Char(' '));
}
inline QString E(const QString &texto, int tamanho)
{
    return FormatarCampo(texto, tamanho, true, QLatin1Char(' '));
}

// The P rule: modulus 11 remainder with weights 2 to 7; 0 gives "0", 1 gives
// "P", any other r gives 11 - r.
QString RegraP(const QString &texto);
QChar DigitoRegraP(QStringView texto);

// W: 7 when the beneficiary code has fewer than 8 characters, else its length.
int TamanhoCedente(const TkzTitulo &titulo);

// "(7) if set": UsoBanco(7) when the trimmed UsoBanco is not empty.
void UsoBancoSeInformado(const TkzTitulo &titulo, QString &AUsoBanco);

// The current year in two digits from the workstation clock.
QString AnoAtual2();
void AnoAtual2(TkzCampoLivre &campo);
// A date as "yymmdd".
void DataAAMMDD(TDateTime data, TkzCampoLivre &campo);

// Shorthand for the account and beneficiary fields of a title.
inline const TkzContaBancaria &Conta(const TkzTitulo &t) { return t.Cedente.ContaBancaria; }

// A bank rule class that knows its own code, for the refusal messages.
// Every bank writes its free field in place; its text is that field.
class TkzClasseBancoCodigo : public TkzClasseBanco {
public:
    virtual QString CodigoBanco() const = 0;
    QString GetCampoLivreCodigoBarra(const TkzTitulo &titulo) const override;
    void CampoLivreCodigoBarra(const TkzTitulo &titulo, TkzCampoLivre &campo) const override = 0;

protected:
    // The collection-file kinds: banks that leave the file empty, and banks
    // that refuse it with a message naming the bank.
    static bool ArquivoVazio() { return false; }
    [[noreturn]] void RecusarRemessa() const;
    [[noreturn]] void RecusarRetorno() const;
    // Banks 347 and 604 refuse a return file with the remittance's wording.
    [[noreturn]] void RecusarRetornoComTextoRemessa() const;
};

// Banks whose collection files are left empty: nothing is written or read.
class TkzClasseBancoArquivoVazio : public TkzClasseBancoCodigo {
public:
    bool GerarRemessa(TkzCobranca *, QStringList &) const override { return ArquivoVazio(); }
    bool LerRetorno(TkzCobranca *, QStringList &) const override { return ArquivoVazio(); }
};

// Banks that refuse collection files.
class TkzClasseBancoArquivoRecusado : public TkzClasseBancoCodigo {
public:
    bool GerarRemessa(TkzCobranca *, QStringList &) const override { RecusarRemessa(); }
    bool LerRetorno(TkzCobranca *, QStringList &) const override { RecusarRetorno(); }
};

// The recipe of banks 707, 224, 212, 246, 604 and 643: the digit is
// Modulo10(Ag(4) + Cart(3) + NN(10)) and the free field
// Ag(4) + Cart(3) + Conv(7) + NN(10) + digit.
QString DigitoAgenciaCarteiraNossoNumero(const TkzTitulo &titulo);
void CampoLivreAgenciaCarteiraConvenio(const TkzTitulo &titulo, TkzCampoLivre &campo);

template <class Base>
class TkzRegraAgenciaCarteiraConvenio : public Base {
public:
    QString CalcularDigitoNossoNumero(const TkzTitulo &titulo) const override
    {
        return DigitoAgenciaCarteiraNossoNumero(titulo);
    }
    void CampoLivreCodigoBarra(const TkzTitulo &titulo, TkzCampoLivre &campo) const override
    {
        CampoLivreAgenciaCarteiraConvenio(titulo, campo);
    }
};

// The recipe of banks 329 and 457 (and of 237 without correspondent): the
// digit is the P rule of Cart(2) + NN(11) and the free field
// Ag(4) + Cart(2) + NN(11) + Ct(7) + "0".
QString DigitoCarteiraNossoNumero11(const TkzTitulo &titulo);
void CampoLivreAgenciaCarteiraConta(const TkzTitulo &titulo, TkzCampoLivre &campo);

template <class Base>
class TkzRegraCarteiraNossoNumero11 : public Base {
public:
    QString CalcularDigitoNossoNumero(const TkzTitulo &titulo) const override
    {
        return DigitoCarteiraNossoNumero11(titulo);
    }
    void CampoLivreCodigoBarra(const TkzTitulo &titulo, TkzCampoLivre &campo) const override
    {
        CampoLivreAgenciaCarteiraConta(titulo, campo);
    }
};

// The digit banks 275 and 356 share: Modulo10(NN(15) + Ag(4) + Ct(7)).
QString DigitoReal(const TkzTitulo &titulo);

// The printed fields that banks 212 and 246 share.
void FormatarBoleto212(const TkzTitulo &titulo, QString &AAgenciaCodigoCedente,
                       QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                       QString &AUsoBanco);

// Each bank unit registers its class through one of these; the registry calls
// them all, in this order, on its first look-up.
void RegistrarBanco707();
void RegistrarBanco237();
void RegistrarBanco001();
void RegistrarBanco004();
void RegistrarBanco275();
void RegistrarBanco356();
void RegistrarBanco033();
void RegistrarBanco341();
void RegistrarBanco453();
void RegistrarBanco422();
void RegistrarBanco399();
void RegistrarBanco479();
void RegistrarBanco409();
void RegistrarBanco347();
void RegistrarBanco653();
void RegistrarBanco745();
void RegistrarBanco748();
void RegistrarBanco756();
void RegistrarBanco104();
void RegistrarBanco246();
void RegistrarBanco212();
void RegistrarBanco643();
void RegistrarBanco224();
void RegistrarBanco021();
void RegistrarBanco604();
void RegistrarBanco329();
void RegistrarBanco457();
void RegistrarBanco094();

template <class Classe>
void RegistrarClasse(const char *codigo)
{
    RegistrarClasseBanco(QStringLiteral("TkzBanco") + QLatin1String(codigo),
                         []() -> std::unique_ptr<TkzClasseBanco> { return std::make_unique<Classe>(); });
}

} // namespace kzcob
