#pragma once
// The texts of the settlement's printed documents, each placed with one call:
// a fixed caption, or a field of the report's data.

#include "platform/report/QuickRep.h"

inline TQRLabel *RotuloImpresso(TQRCustomBand *Banda, const QString &Texto, double X, double Y, double Largura,
                                TAlignment Alinhamento = taLeftJustify, bool Negrito = false,
                                const QString &Nome = QString())
{
    auto *l = Banda->Create<TQRLabel>(Nome);
    l->Caption = Texto;
    l->SetBounds(X, Y, Largura, 16);
    l->Alignment = Alinhamento;
    l->Font.setBold(Negrito);
    return l;
}

inline TQRDBText *CampoImpresso(TQRCustomBand *Banda, TReportPipeline *Dados, const QString &Campo, double X, double Y,
                                double Largura, TAlignment Alinhamento = taLeftJustify)
{
    auto *t = Banda->Create<TQRDBText>(Campo);
    t->DataSet = Dados;
    t->DataField = Campo;
    t->SetBounds(X, Y, Largura, 16);
    t->Alignment = Alinhamento;
    return t;
}
