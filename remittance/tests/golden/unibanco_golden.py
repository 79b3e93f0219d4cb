#!/usr/bin/env python3
"""Writes the Unibanco (bank 409) golden files of the remittance tests.

Each record is spelled out field by field, position by position, with the
values worked out by hand from the test batches in Unibanco320_test.cpp; this
script only joins them, checks that the fields touch and end at 320, and
writes Windows-1252 with CR LF. The control number is computed here with
Python's own integers: (D + V) x T, at least 18 digits, 18 characters from
position max(1, length - 18).

Run from this folder: python3 unibanco_golden.py
"""

HOJE = "171226"        # generation date 17/12/2026
PAGAMENTO = "181226"   # batch payment date 18/12/2026
CONTA = "1234" + "098765" + "7"
EMPRESA = "FRIGORiFICO TReS IRMaOS LTDA"


def registro(campos):
    linha = ""
    for inicio, largura, texto in campos:
        assert inicio == len(linha) + 1, (inicio, len(linha) + 1, texto)
        assert len(texto) == largura, (inicio, largura, repr(texto))
        linha += texto
    assert len(linha) == 320, len(linha)
    return linha


def bl(n):
    return " " * n


def zs(n):
    return "0" * n


def com(texto, n):
    assert len(texto) <= n, texto
    return texto + bl(n - len(texto))


def controle(d, v, t):
    if d == "":
        return zs(18)
    texto = str((int(d) + int(v)) * int(t)).rjust(18, "0")
    inicio = max(1, len(texto) - 18)
    return texto[inicio - 1:inicio - 1 + 18].rjust(18, "0")


def header():
    return registro([
        (1, 1, "0"), (2, 1, "1"), (3, 7, "REMESSA"), (10, 2, "08"), (12, 14, "CONTAS A PAGAR"),
        (26, 4, CONTA[0:4]), (30, 6, CONTA[4:10]), (36, 1, CONTA[10]),
        (37, 30, com(EMPRESA, 30)),
        (67, 18, com("409UNIBANCO", 18)), (85, 6, HOJE), (91, 224, bl(224)), (315, 6, "000001"),
    ])


def trailer(itens, total_centavos, sequencia):
    return registro([
        (1, 1, "9"), (2, 6, str(itens).rjust(6, "0")), (8, 13, str(total_centavos).rjust(13, "0")),
        (21, 6, str(sequencia).rjust(6, "0")), (27, 288, bl(288)), (315, 6, str(sequencia).rjust(6, "0")),
    ])


def tipo2(proprios, compensacao, finalidade, face, d, t, sequencia):
    """The positions every type "2" record shares, with the modality's own."""
    comuns = [
        (1, 1, "2"), (2, 11, CONTA), (51, 1, "4"), (52, 1, "0"), (53, 1, compensacao), (54, 1, finalidade),
        (55, 13, str(face).rjust(13, "0")), (83, 6, HOJE), (89, 6, PAGAMENTO), (259, 2, "01"),
        (263, 18, controle(d, str(face).rjust(13, "0"), t)), (315, 6, str(sequencia).rjust(6, "0")),
    ]
    return registro(sorted(comuns + proprios))


def escreve(nome, linhas):
    with open(nome, "wb") as f:
        for l in linhas:
            f.write(l.encode("cp1252") + b"\r\n")


# ---- modality 01 -----------------------------------------------------------------

def credito01(conta41, digito314, d, sequencia):
    proprios = [
        (13, 17, bl(17)), (30, 3, "100"), (33, 4, "0409"), (37, 4, "1234"), (41, 10, conta41),
        (68, 15, "000000000000501"), (95, 30, com("AcOUGUE SaO JORGE", 30)),
        (125, 30, com("AV. BRASIL, 500", 30)), (155, 15, com("SaO PAULO", 15)), (170, 2, "SP"),
        (172, 5, "01310"), (177, 20, bl(20)), (197, 20, com("AGENCIA UNIBANCO", 20)), (217, 3, "000"),
        (220, 15, com("123-4/5", 15)), (235, 2, "14"), (237, 11, bl(11)), (248, 11, zs(11)),
        (261, 1, "0"), (262, 1, " "), (281, 2, "02"), (283, 14, "11222333000181"), (297, 10, bl(10)),
        (307, 5, "01310"), (312, 1, " "), (313, 1, "4"), (314, 1, digito314),
    ]
    return tipo2(proprios, "5", "3", 15000, d, "5", sequencia)


def gps07(sequencia):
    proprios = [
        (13, 38, bl(38)), (68, 1, "1"), (69, 14, "11222333000181"), (95, 30, com("FRIGORiFICO TReS IRMaOS", 30)),
        (125, 4, "2100"), (129, 6, "122026"), (135, 13, "0000000123456"), (148, 13, zs(13)), (161, 13, zs(13)),
        (174, 61, bl(61)), (235, 2, "14"), (237, 1, "2"), (238, 10, bl(10)), (248, 11, "00000000503"),
        (261, 2, bl(2)), (281, 34, bl(34)),
    ]
    return tipo2(proprios, "7", "0", 123456, zs(18), "7", sequencia)


def titulo30(sequencia):
    return registro([
        (1, 1, "1"), (2, 11, CONTA), (13, 11, CONTA), (24, 11, CONTA), (35, 2, "01"), (37, 7, bl(7)),
        (44, 25, "502".rjust(25, "0")), (69, 2, "14"), (71, 2, "01"), (73, 11, "00012345678"),
        (84, 6, PAGAMENTO), (90, 13, "0000000098040"), (103, 13, "0000000000310"), (116, 13, zs(13)),
        (129, 13, "0000000000750"), (142, 13, "0000000098440"), (155, 13, "0000000002310"),
        (168, 147, bl(147)), (315, 6, str(sequencia).rjust(6, "0")),
    ])


escreve("unibanco_tres_itens.rem", [
    header(),
    credito01("0000012345", "6", "0409" + "1234" + "0000012345", 2),
    titulo30(3),
    gps07(4),
    trailer(3, 15000 + 98440 + 123456, 5),
])

escreve("unibanco_digito_duplo.rem", [
    header(),
    credito01("9876543211", "2", "0409" + "1234" + "9876543211", 2),
    trailer(1, 15000, 3),
])

# ---- modality 03 ------------------------------------------------------------------


def oct03(sequencial, banco, agencia, conta, compensacao, favorecido, carteira, digito, face, sequencia):
    proprios = [
        (13, 20, bl(20)), (33, 4, banco), (37, 4, agencia), (41, 10, conta),
        (68, 15, str(sequencial).rjust(15, "0")), (95, 30, com(favorecido, 30)), (125, 95, bl(95)),
        (220, 15, "77123".rjust(15, "0")), (235, 2, "14"), (237, 5, carteira), (242, 6, "201226"),
        (248, 11, zs(11)), (261, 2, bl(2)), (281, 20, str(sequencial).rjust(20, "0")), (301, 13, bl(13)),
        (314, 1, digito),
    ]
    return tipo2(proprios, compensacao, "0", face, banco + agencia + conta, compensacao, sequencia)


escreve("unibanco_oct.rem", [
    header(),
    oct03(511, "0409", "0350", "0000445566", "5", "GRANJA SaO JOaO LTDA", "77445", "X", 30000, 2),
    oct03(512, "0341", "0733", "0000010020", "7", "EMBALAGENS OESTE S.A.", "77500", "5", 4567, 3),
    trailer(2, 30000 + 4567, 4),
])

# ---- modality 02 ------------------------------------------------------------------


def credito02(sequencial, finalidade, codigo, pessoa, documento, face, sequencia, favorecido="GRANJA SaO JOaO LTDA",
              conta="0000778899", digito="0", compensacao="7", titulo="NF-52X", d=None):
    proprios = [
        (13, 20, bl(20)), (33, 4, "0409"), (37, 4, "1234"), (41, 10, conta),
        (68, 15, str(sequencial).rjust(15, "0")), (95, 30, com(favorecido, 30)), (125, 95, bl(95)),
        (220, 15, com(titulo, 15)), (235, 2, "14"), (237, 11, bl(11)), (248, 11, zs(11)), (261, 1, "0"),
        (262, 1, " "), (281, 2, pessoa), (283, 14, documento), (297, 10, bl(10)), (307, 5, codigo),
        (312, 2, bl(2)), (314, 1, digito),
    ]
    return tipo2(proprios, compensacao, finalidade if finalidade else "0", face,
                 d if d else "0409" + "1234" + conta, compensacao, sequencia)


escreve("unibanco_finalidade_doc.rem", [
    header(),
    credito02(521, "1", "00610", "01", "00052998224725", 1000, 2),
    credito02(522, "2", "00636", "02", "11444777000161", 2000, 3),
    credito02(523, "3", "00617", "02", "11444777000161", 3000, 4),
    credito02(524, "4", "00606", "02", "11444777000161", 4000, 5),
    credito02(525, "5", bl(5), "02", "11444777000161", 5000, 6),
    trailer(5, 15000, 7),
])

escreve("unibanco_transferencia.rem", [
    header(),
    credito02(531, "", bl(5), "02", "11222333000262", 25050, 2, favorecido="FILIAL CONCoRDIA",
              conta="0000055555", digito="1", compensacao="5", titulo=""),
    trailer(1, 25050, 3),
])

# ---- modality 05 ------------------------------------------------------------------


def darf05(sequencia):
    proprios = [
        (13, 20, bl(20)), (33, 13, "0000001000000"), (46, 5, "00612"), (68, 1, "2"),
        (69, 14, "11222333000181"), (95, 30, com("FRIGORiFICO TReS IRMaOS", 30)), (125, 4, "6106"),
        (129, 8, "30112026"), (137, 13, "0000000061250"), (150, 13, zs(13)), (163, 13, zs(13)),
        (176, 59, bl(59)), (235, 2, "14"), (237, 1, "1"), (238, 10, bl(10)), (248, 11, "00000000541"),
        (261, 2, bl(2)), (281, 34, bl(34)),
    ]
    return tipo2(proprios, "5", "0", 61250, "0000001000000" + "00612", "5", sequencia)


escreve("unibanco_darf_simples.rem", [header(), darf05(2), trailer(1, 61250, 3)])

# ---- modality 31 ------------------------------------------------------------------


def boleto31(sequencia):
    proprios = [
        (13, 20, bl(20)), (33, 4, "0341"), (37, 14, bl(14)), (68, 15, "000000000000551"),
        (95, 30, com("DISTRIBUIDORA SUL", 30)),
        (125, 3, "341"), (128, 1, "9"), (129, 1, "4"), (130, 4, "1300"), (134, 10, "0000099010"),
        (144, 25, "1090012345678901234567890"),
        (169, 28, bl(28)), (197, 20, com("12345678", 20)), (217, 3, bl(3)), (220, 15, com("99001-A", 15)),
        (235, 2, "14"), (237, 5, bl(5)), (242, 6, "150127"), (248, 11, zs(11)), (261, 2, bl(2)),
        (281, 5, "00733"), (286, 15, "000000000010020"), (301, 14, bl(14)),
    ]
    return tipo2(proprios, "5", "0", 99010, "0341" + zs(14), "5", sequencia)


escreve("unibanco_boleto.rem", [header(), boleto31(2), trailer(1, 99010, 3)])

# ---- modalities 04 and 06 -----------------------------------------------------------


def ordem04(sequencia):
    proprios = [
        (13, 17, bl(17)), (30, 3, "000"), (33, 4, "0409"), (37, 4, "0350"), (41, 10, zs(10)),
        (68, 15, "000000000000561"), (95, 30, com("GRANJA SaO JOaO LTDA", 30)),
        (125, 30, com("ESTRADA GERAL, KM 5", 30)), (155, 15, com("SEARA", 15)), (170, 2, "SC"),
        (172, 5, "89770"), (177, 43, bl(43)), (220, 15, com("1500-1", 15)), (235, 2, "14"), (237, 11, bl(11)),
        (248, 11, zs(11)), (261, 2, bl(2)), (281, 2, "02"), (283, 14, "11444777000161"), (297, 18, bl(18)),
    ]
    return tipo2(proprios, "5", "0", 100000, "0409" + "0350" + zs(10), "5", sequencia)


def darf06(sequencia):
    proprios = [
        (13, 20, bl(20)), (33, 17, "12345678901234567"), (50, 1, " "), (68, 1, "2"),
        (69, 14, "11222333000181"), (95, 30, com("FRIGORiFICO TReS IRMaOS", 30)), (125, 4, "0220"),
        (129, 8, "31122026"), (137, 13, "0000000070000"), (150, 13, zs(13)), (163, 13, zs(13)),
        (176, 59, bl(59)), (235, 2, "14"), (237, 1, "1"), (238, 2, bl(2)), (240, 8, "20270120"),
        (248, 11, "00000000562"), (261, 2, bl(2)), (281, 34, bl(34)),
    ]
    return tipo2(proprios, "9", "0", 70000, "12345678901234567" + "0", "9", sequencia)


escreve("unibanco_ordem_darf.rem", [header(), ordem04(2), darf06(3), trailer(2, 170000, 4)])

# ---- the demo batch 9 of database/demo/260_pagamento_unibanco.sql, as the host
# writes it; "######" stands for the day it is written.

HOJE = "######"
PAGAMENTO = "150127"
CONTA = "0350" + "445566" + "7"
EMPRESA = "FRIGORiFICO KORVA LTDA"

demo01 = tipo2([
    (13, 17, bl(17)), (30, 3, "000"), (33, 4, "0237"), (37, 4, "2290"), (41, 10, "0000778899"),
    (68, 15, "000000000000901"), (95, 30, com("GRANJA AGUA BRANCA LTDA", 30)),
    (125, 30, com("ESTRADA GERAL, KM 12", 30)), (155, 15, com("CONCoRDIA", 15)), (170, 2, "SC"),
    (172, 5, "89700"), (177, 20, bl(20)), (197, 20, "AGENCIA BANCO BRADES"), (217, 3, "000"),
    (220, 15, com("2601-1", 15)), (235, 2, "14"), (237, 11, bl(11)), (248, 11, zs(11)),
    (261, 1, "0"), (262, 1, " "), (281, 2, "02"), (283, 14, "11444777000161"), (297, 10, bl(10)),
    (307, 5, "89700"), (312, 1, " "), (313, 1, "7"), (314, 1, "0"),
], "5", "1", 180000, "0237" + "2290" + "0000778899", "5", 2)

demo30 = registro([
    (1, 1, "1"), (2, 11, CONTA), (13, 11, CONTA), (24, 11, CONTA), (35, 2, "01"), (37, 7, bl(7)),
    (44, 25, "902".rjust(25, "0")), (69, 2, "14"), (71, 2, "01"), (73, 11, "00012345678"),
    (84, 6, PAGAMENTO), (90, 13, "0000000095000"), (103, 13, zs(13)), (116, 13, zs(13)),
    (129, 13, zs(13)), (142, 13, "0000000095000"), (155, 13, zs(13)),
    (168, 147, bl(147)), (315, 6, "000003"),
])

demo07 = tipo2([
    (13, 38, bl(38)), (68, 1, "0"), (69, 14, "11222333000181"), (95, 30, com("FRIGORiFICO KORVA LTDA", 30)),
    (125, 4, "2100"), (129, 6, "122026"), (135, 13, "0000000321045"), (148, 13, zs(13)), (161, 13, zs(13)),
    (174, 61, bl(61)), (235, 2, "14"), (237, 1, "2"), (238, 10, bl(10)), (248, 11, "00000000903"),
    (261, 2, bl(2)), (281, 34, bl(34)),
], "7", "0", 321045, zs(18), "7", 4)

demo31 = tipo2([
    (13, 20, bl(20)), (33, 4, "0341"), (37, 14, bl(14)), (68, 15, "000000000000904"),
    (95, 30, "EMBALAGENS VALE DO URUGUAI LTD"),
    (125, 3, "341"), (128, 1, "9"), (129, 1, "4"), (130, 4, "1300"), (134, 10, "0000064000"),
    (144, 25, "1090012345678901234567890"),
    (169, 28, bl(28)), (197, 20, com("87654321", 20)), (217, 3, bl(3)), (220, 15, com("88990", 15)),
    (235, 2, "14"), (237, 5, bl(5)), (242, 6, "150127"), (248, 11, zs(11)), (261, 2, bl(2)),
    (281, 5, "00733"), (286, 15, "000000000010020"), (301, 14, bl(14)),
], "0", "0", 64000, "0341" + zs(14), "0", 5)

escreve("unibanco_demo.rem", [header(), demo01, demo30, demo07, demo31, trailer(4, 180000 + 95000 + 321045 + 64000, 6)])
