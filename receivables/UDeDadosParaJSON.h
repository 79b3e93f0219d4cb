#pragma once
// The map from the titles dataset's columns to the boleto-registration
// service's JSON members, kept as data. The lists are built when the module
// loads, in table order, and freed when it unloads; nothing changes them in
// between.

#include <QString>
#include <memory>
#include <vector>

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString &value) { FNomeColunaDataSet = value; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString &value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A string list whose objects it owns: each entry a key and its map entry.
class TListaCamposJSON {
public:
    void Add(const QString &chave, std::unique_ptr<TDeDadosParaJSON> objeto)
    {
        m_itens.push_back({chave, std::move(objeto)});
    }
    int Count() const { return int(m_itens.size()); }
    const QString &Strings(int i) const { return m_itens.at(i).chave; }
    const TDeDadosParaJSON &Objects(int i) const { return *m_itens.at(i).objeto; }

private:
    struct Item {
        QString chave;
        std::unique_ptr<TDeDadosParaJSON> objeto;
    };
    std::vector<Item> m_itens;
};

// Built at load, in this order; null after unload.
extern const TListaCamposJSON *CamposTituloJSON;
extern const TListaCamposJSON *CamposImpressaoJSON;
extern const TListaCamposJSON *CamposCedenteJSON;
extern const TListaCamposJSON *CamposContaJSON;
extern const TListaCamposJSON *CamposConvenioJSON;
