#pragma once
// The module's 32 entry points, one row each: export name, kind, the routine
// behind it and the host's caption. Everything else is generated from this
// list: the declarations of frame/korvafin_exports.h, the linker version
// script (CMake reads the rows below, one per line, in exactly this form),
// the forwarding functions of the library and the host's menus and batch
// list. A new export is one more row.
//
// Kinds and what the forwarding does:
//   Sessao, Fim      the life cycle, always built by the frame;
//   Formulario       a form of the frame, opened through the modal-form gate;
//   Remessa, Retorno, Boleto, Duplicata
//                    a routine of a subsystem, found among the routines the
//                    subsystems registered; one not built yet raises
//                    "Rotina não disponível neste módulo: <export>.".

#define KORVAFIN_EXPORTACOES(X) \
    X(DBSync, Sessao, DBSync, "") \
    X(LibExit, Fim, LibExit, "") \
    X(Ex_F_Cancelamento_Liquidacao_Titulo, Formulario, Ex_F_Cancelamento_Liquidacao_Titulo, "Cancelamento de liquidação de títulos") \
    X(ex_impressao_cheque_pexora, Formulario, ex_impressao_cheque_pexora, "Impressão de cheques") \
    X(ex_gera_pagamento_eletronico_bradesco, Remessa, GeraPagamentoEletronicoBradesco, "Bradesco (PAG-FOR)") \
    X(ex_gera_pagamento_eletronico_bradescocnab240, Remessa, GeraPagamentoEletronicoBradescoCNAB240, "Bradesco CNAB 240") \
    X(ex_gera_pagamento_eletronico_brasil, Remessa, GeraPagamentoEletronicoBrasil, "Banco do Brasil") \
    X(ex_gera_pagamento_eletronico_citibank, Remessa, GeraPagamentoEletronicoCitibank, "Citibank") \
    X(ex_gera_pagamento_eletronico_cnab240, Remessa, GeraPagamentoEletronicoCNAB240, "CNAB 240 genérico") \
    X(ex_gera_pagamento_eletronico_hsbc, Remessa, GeraPagamentoEletronicoHSBC, "HSBC") \
    X(ex_gera_pagamento_eletronico_itau, Remessa, GeraPagamentoEletronicoItau, "Itaú") \
    X(ex_gera_pagamento_eletronico_real, Remessa, GeraPagamentoEletronicoReal, "Banco Real") \
    X(ex_gera_pagamento_eletronico_safra, Remessa, GeraPagamentoEletronicoSafra, "Safra") \
    X(ex_gera_pagamento_eletronico_santander, Remessa, GeraPagamentoEletronicoSantander, "Santander") \
    X(ex_gera_pagamento_eletronico_unibanco, Remessa, GeraPagamentoEletronicoUnibanco, "Unibanco") \
    X(ex_processar_retorno_bradesco, Retorno, ProcessarRetornoBradesco, "Bradesco (PAG-FOR)") \
    X(ex_processar_retorno_bradescocnab240, Retorno, ProcessarRetornoBradescoCNAB240, "Bradesco CNAB 240") \
    X(ex_processar_retorno_brasil, Retorno, ProcessarRetornoBrasil, "Banco do Brasil") \
    X(ex_processar_retorno_cnab240, Retorno, ProcessarRetornoCNAB240, "CNAB 240 genérico") \
    X(ex_processar_retorno_hsbc, Retorno, ProcessarRetornoHSBC, "HSBC") \
    X(ex_processar_retorno_itau, Retorno, ProcessarRetornoItau, "Itaú") \
    X(ex_processar_retorno_real, Retorno, ProcessarRetornoReal, "Banco Real") \
    X(ex_processar_retorno_safra, Retorno, ProcessarRetornoSafra, "Safra") \
    X(ex_processar_retorno_santander, Retorno, ProcessarRetornoSantander, "Santander") \
    X(ex_processar_retorno_unibanco, Retorno, ProcessarRetornoUnibanco, "Unibanco") \
    X(ex_impressao_boleto_bravenor, Boleto, ImpressaoBoletoBravenor, "Boletos Bravenor") \
    X(ex_imprime_boletos_nota_saida_banco_do_brasil, Boleto, ImprimeBoletosNotaSaidaBancoDoBrasil, "Boletos da nota - Banco do Brasil") \
    X(ex_imprime_boletos_nota_saida_bradesco, Boleto, ImprimeBoletosNotaSaidaBradesco, "Boletos da nota - Bradesco") \
    X(ex_imprime_boletos_nota_saida_credinosp, Boleto, ImprimeBoletosNotaSaidaCredinosp, "Boletos da nota - Credinosp") \
    X(ex_imprime_boletos_nota_saida_real, Boleto, ImprimeBoletosNotaSaidaReal, "Boletos da nota - Banco Real") \
    X(ex_impressao_duplicata_marvilo, Duplicata, ImpressaoDuplicataMarvilo, "Duplicata Marvilo") \
    X(ex_impressao_duplicata_tressola, Duplicata, ImpressaoDuplicataTressola, "Duplicata Tressola")

// The parameters of each kind, as the host passes them.
#define KORVAFIN_PARAMETROS_Sessao void *reserved1, HostSession *handle, void *reserved2
#define KORVAFIN_PARAMETROS_Fim
#define KORVAFIN_PARAMETROS_Formulario void *reserved, std::uint8_t modal
#define KORVAFIN_PARAMETROS_Remessa TF_Enviar_Pagamento_Banco **form, TF_Enviar_Pagamento_Banco_Senha *senha
#define KORVAFIN_PARAMETROS_Retorno TF_Processar_Retorno **form, void *unused
#define KORVAFIN_PARAMETROS_Boleto TQuery **titulos, TRDprint **impressora
#define KORVAFIN_PARAMETROS_Duplicata TForm **form, void *unused
