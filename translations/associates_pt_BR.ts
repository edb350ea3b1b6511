<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Dictionary</name>
    <message>
        <source>Gender</source>
        <translation>Sexo</translation>
    </message>
    <message>
        <source>Birth</source>
        <translation>Data de nascimento</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Masculino</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Feminino</translation>
    </message>
    <message>
        <source>Uninformed</source>
        <translation>Não informado</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Rua</translation>
    </message>
    <message>
        <source>Mall</source>
        <translation>Alameda</translation>
    </message>
    <message>
        <source>Avenue</source>
        <translation>Avenida</translation>
    </message>
    <message>
        <source>Alley</source>
        <translation>Beco</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Caminho</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Escadaria</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Estrada</translation>
    </message>
    <message>
        <source>Farm</source>
        <translation>Fazenda</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Galeria</translation>
    </message>
    <message>
        <source>Island</source>
        <translation>Ilha</translation>
    </message>
    <message>
        <source>Garden</source>
        <translation>Jardim</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Ladeira</translation>
    </message>
    <message>
        <source>Wide</source>
        <translation>Largo</translation>
    </message>
    <message>
        <source>Hill</source>
        <translation>Morro</translation>
    </message>
    <message>
        <source>Beach</source>
        <translation>Praia</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Praça</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Parque</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Quinta</translation>
    </message>
    <message>
        <source>Highway</source>
        <translation>Rodovia</translation>
    </message>
    <message>
        <source>Lane</source>
        <translation>Travessa</translation>
    </message>
    <message>
        <source>Viaduct</source>
        <translation>Viaduto</translation>
    </message>
    <message>
        <source>Village</source>
        <translation>Vila</translation>
    </message>
    <message>
        <source>Easement</source>
        <translation>Servidão</translation>
    </message>
    <message>
        <source>Register of Members</source>
        <translation>Cadastro de Associados</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Cadastro</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Endereço</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefone</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Atividades</translation>
    </message>
    <message>
        <source>Matriculation</source>
        <translation>Matrícula</translation>
    </message>
    <message>
        <source>Full Name</source>
        <translation>Nome completo</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>Idade</translation>
    </message>
    <message>
        <source>Blood Type</source>
        <translation>Tipo sanguíneo</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>RG</translation>
    </message>
    <message>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Ativo</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Registration Date</source>
        <translation>Data de cadastro</translation>
    </message>
    <message>
        <source>Backyard</source>
        <translation>Logradouro</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Complement</source>
        <translation>Complemento</translation>
    </message>
    <message>
        <source>District</source>
        <translation>Bairro</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Cidade</translation>
    </message>
    <message>
        <source>UF</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>Cep</source>
        <translation>CEP</translation>
    </message>
    <message>
        <source>DDD Phone</source>
        <translation>DDD Telefone</translation>
    </message>
    <message>
        <source>Nº Telefone</source>
        <translation>Nº Telefone</translation>
    </message>
    <message>
        <source>DDD Celular</source>
        <translation>DDD Celular</translation>
    </message>
    <message>
        <source>No. Celular</source>
        <translation>Nº Celular</translation>
    </message>
    <message>
        <source>Nº Voip</source>
        <translation>Nº VoIP</translation>
    </message>
    <message>
        <source>Operadora Voip</source>
        <translation>Operadora VoIP</translation>
    </message>
    <message>
        <source>Activity Table</source>
        <translation>Tabela de Atividades</translation>
    </message>
    <message>
        <source>Cadastro</source>
        <translation>Cadastro</translation>
    </message>
    <message>
        <source>Activity Code</source>
        <translation>Código da atividade</translation>
    </message>
    <message>
        <source>Description of Activity</source>
        <translation>Descrição da atividade</translation>
    </message>
    <message>
        <source>Table Users</source>
        <translation>Usuários</translation>
    </message>
    <message>
        <source>Login &amp; Password</source>
        <translation>Login e Senha</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Access Password</source>
        <translation>Senha de acesso</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmar senha</translation>
    </message>
    <message>
        <source>year</source>
        <translation>ano</translation>
    </message>
    <message>
        <source>years</source>
        <translation>anos</translation>
    </message>
</context>
<context>
    <name>Browse</name>
    <message>
        <source> Reading the rows: %1 read</source>
        <translation> Lendo as linhas: %1 lidas</translation>
    </message>
    <message>
        <source> To change use &lt;Enter&gt; or Click-Double on a table row, &lt;Esc&gt; out</source>
        <translation> Para alterar use &lt;Enter&gt; ou clique duas vezes numa linha da tabela, &lt;Esc&gt; sai</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Incluir</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Alterar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Search for %1</source>
        <translation>Buscar por %1</translation>
    </message>
    <message>
        <source>Use% for wildcard, for example: jo%smith</source>
        <translation>Use % como curinga, por exemplo: jo%silva</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Shows only the rows whose %1 holds this text, with or without accents</source>
        <translation>Mostra só as linhas cujo campo %1 contém este texto, com ou sem acentos</translation>
    </message>
    <message>
        <source>Active only</source>
        <translation>Só ativos</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>Não carregada</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export the List</source>
        <translation>Exportar a lista</translation>
    </message>
    <message>
        <source>Between the fields:</source>
        <translation>Entre os campos:</translation>
    </message>
    <message>
        <source>&amp;Semicolon ( ; ), with decimal commas: spreadsheets in Portuguese</source>
        <translation>&amp;Ponto e vírgula ( ; ), com vírgula decimal: planilhas em português</translation>
    </message>
    <message>
        <source>&amp;Comma ( , ), with decimal points</source>
        <translation>&amp;Vírgula ( , ), com ponto decimal</translation>
    </message>
    <message>
        <source>&amp;Mark the file as UTF-8, so that a spreadsheet reads the accents right</source>
        <translation>&amp;Marcar o arquivo como UTF-8, para a planilha ler os acentos corretamente</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportar…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export the List To</source>
        <translation>Exportar a lista para</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Writing the list…</source>
        <translation>Gravando a lista…</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Insert</source>
        <translation>Inclusão</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Alteração</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Leave blank to keep the password</source>
        <translation>Deixe em branco para manter a senha</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Digite o texto</translation>
    </message>
    <message>
        <source>Enter the text with a maximum length of </source>
        <translation>Digite o texto com tamanho máximo de </translation>
    </message>
    <message>
        <source>Informe o Valor</source>
        <translation>Informe o valor</translation>
    </message>
    <message>
        <source>Check the box and Enter the date or Clear to blank date</source>
        <translation>Marque a caixa e digite a data, ou desmarque para deixá-la em branco</translation>
    </message>
    <message>
        <source>Enter the date</source>
        <translation>Digite a data</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Marque ou desmarque</translation>
    </message>
    <message>
        <source>Select an option</source>
        <translation>Selecione uma opção</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>Caps Lock is on</source>
        <translation>Caps Lock ativado</translation>
    </message>
    <message>
        <source>Access to Program</source>
        <translation>Acesso ao Programa</translation>
    </message>
    <message>
        <source>Login (User Name)</source>
        <translation>Usuário (nome de acesso)</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>Confirms Login</source>
        <translation>Confirma o acesso</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Login Cancels and exits the program</source>
        <translation>Cancela o acesso e encerra o programa</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Want to End the Program?</source>
        <translation>Deseja encerrar o programa?</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Discard the changes to this record?</source>
        <translation>Descartar as alterações deste registro?</translation>
    </message>
    <message>
        <source>The list does not show the table&apos;s key: the record cannot be identified</source>
        <translation>A lista não mostra a chave da tabela: o registro não pode ser identificado</translation>
    </message>
    <message>
        <source>The search text is too complex to look for. Make it simpler and search again.</source>
        <translation>O texto da busca é complexo demais para procurar. Simplifique-o e busque de novo.</translation>
    </message>
    <message>
        <source>The list could not be loaded from the register. Retry to load it again, or Cancel to keep what the list showed before.</source>
        <translation>Não foi possível carregar a lista do cadastro. Tente de novo para carregá-la, ou Cancele para manter o que a lista mostrava antes.</translation>
    </message>
    <message>
        <source>Select a record</source>
        <translation>Selecione um registro</translation>
    </message>
    <message>
        <source>No Records</source>
        <translation>Nenhum registro</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Busca</translation>
    </message>
    <message>
        <source>Search not found</source>
        <translation>Busca não encontrada</translation>
    </message>
    <message>
        <source>The selected record could not be read; it may have been removed. Refresh the list.</source>
        <translation>Não foi possível ler o registro selecionado; ele pode ter sido excluído. Atualize a lista.</translation>
    </message>
    <message>
        <source>Really DELETE registry?</source>
        <translation>Deseja realmente EXCLUIR o registro?</translation>
    </message>
    <message>
        <source>A CPF has 11 digits, typed without dots or dashes.</source>
        <translation>O CPF tem 11 dígitos, digitados sem pontos nem traço.</translation>
    </message>
    <message>
        <source>A CPF cannot be one digit repeated.</source>
        <translation>O CPF não pode ser um mesmo dígito repetido.</translation>
    </message>
    <message>
        <source>The last two digits of this CPF do not check with the others: the number was typed wrong.</source>
        <translation>Os dois últimos dígitos deste CPF não conferem com os demais: o número foi digitado errado.</translation>
    </message>
    <message>
        <source>A CEP has 8 digits, as in 55550-000.</source>
        <translation>O CEP tem 8 dígitos, como em 55550-000.</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>As duas senhas não conferem.</translation>
    </message>
    <message>
        <source>It has a blank inside: a user name is one word.</source>
        <translation>Há um espaço no meio: o login é uma só palavra.</translation>
    </message>
    <message>
        <source>It must be filled in: it cannot be left empty.</source>
        <translation>É de preenchimento obrigatório: não pode ficar em branco.</translation>
    </message>
    <message>
        <source>It is longer than %1 characters.</source>
        <translation>Tem mais de %1 caracteres.</translation>
    </message>
    <message>
        <source>The value given does not meet the rule of this field.</source>
        <translation>O valor informado não atende à regra deste campo.</translation>
    </message>
    <message>
        <source>The field  &apos;%1&apos; is invalid!</source>
        <translation>O campo &apos;%1&apos; é inválido!</translation>
    </message>
    <message>
        <source>Validation</source>
        <translation>Validação</translation>
    </message>
    <message>
        <source>The list was exported to
%1
(%2).</source>
        <translation>A lista foi exportada para
%1
(%2).</translation>
    </message>
    <message>
        <source>The export was cancelled. Nothing was written.</source>
        <translation>A exportação foi cancelada. Nada foi gravado.</translation>
    </message>
    <message>
        <source>The PDF could not be written to
%1:
%2</source>
        <translation>Não foi possível gravar o PDF em
%1:
%2</translation>
    </message>
    <message>
        <source>The PDF was saved as
%1.</source>
        <translation>O PDF foi salvo como
%1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already registered, in the record with %2.</source>
        <translation>&quot;%1&quot; já está cadastrado, no registro com %2.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Associates</source>
        <translation>Associados</translation>
    </message>
    <message>
        <source>Register of Associates</source>
        <translation>Cadastro de Associados</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Atividades</translation>
    </message>
    <message>
        <source>Table Activities</source>
        <translation>Tabela de Atividades</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Usuários</translation>
    </message>
    <message>
        <source>Table Users</source>
        <translation>Tabela de Usuários</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Cópias</translation>
    </message>
    <message>
        <source>Back up, restore or check the register</source>
        <translation>Copiar, restaurar ou verificar o cadastro</translation>
    </message>
    <message>
        <source>Back up now…</source>
        <translation>Fazer cópia agora…</translation>
    </message>
    <message>
        <source>Restore a backup…</source>
        <translation>Restaurar uma cópia…</translation>
    </message>
    <message>
        <source>Check the register</source>
        <translation>Verificar o cadastro</translation>
    </message>
    <message>
        <source>Move the register to a database server…</source>
        <translation>Levar o cadastro para um servidor de banco de dados…</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Relatórios</translation>
    </message>
    <message>
        <source>Birthdays, members by age, registrations</source>
        <translation>Aniversariantes, associados por idade, inscrições</translation>
    </message>
    <message>
        <source>Birthdays of the month…</source>
        <translation>Aniversariantes do mês…</translation>
    </message>
    <message>
        <source>Members by age band and gender…</source>
        <translation>Associados por faixa etária e sexo…</translation>
    </message>
    <message>
        <source>New registrations per month…</source>
        <translation>Novas inscrições por mês…</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Idle lock and size of the text</source>
        <translation>Bloqueio por inatividade e tamanho do texto</translation>
    </message>
    <message>
        <source>Block Program</source>
        <translation>Bloquear o programa</translation>
    </message>
    <message>
        <source>Exit the program</source>
        <translation>Sair do programa</translation>
    </message>
    <message>
        <source>Program About </source>
        <translation>Sobre o programa </translation>
    </message>
    <message>
        <source>Program Information</source>
        <translation>Informações do programa</translation>
    </message>
    <message>
        <source>User: </source>
        <translation>Usuário: </translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>(not printed)</source>
        <translation>(não impresso)</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>row</source>
        <translation>linha</translation>
    </message>
    <message>
        <source>rows</source>
        <translation>linhas</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> de %1</translation>
    </message>
    <message>
        <source>, active only</source>
        <translation>, só ativos</translation>
    </message>
    <message>
        <source>, filter &quot;%1&quot;</source>
        <translation>, filtro &quot;%1&quot;</translation>
    </message>
    <message>
        <source>, sorted by %1</source>
        <translation>, em ordem de %1</translation>
    </message>
    <message>
        <source> (downwards)</source>
        <translation> (decrescente)</translation>
    </message>
    <message>
        <source>Print - %1</source>
        <translation>Imprimir - %1</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Salvar como PDF</translation>
    </message>
    <message>
        <source>Writing the PDF…</source>
        <translation>Gravando o PDF…</translation>
    </message>
    <message>
        <source>The file could not be written (is the disk full?).</source>
        <translation>Não foi possível gravar o arquivo (o disco está cheio?).</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Printing…</source>
        <translation>Imprimindo…</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Arquivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Imprimir…</translation>
    </message>
    <message>
        <source>Save as P&amp;DF…</source>
        <translation>Salvar como P&amp;DF…</translation>
    </message>
    <message>
        <source>P&amp;ortrait</source>
        <translation>&amp;Retrato</translation>
    </message>
    <message>
        <source>&amp;Landscape</source>
        <translation>&amp;Paisagem</translation>
    </message>
    <message>
        <source>&amp;All rows</source>
        <translation>&amp;Todas as linhas</translation>
    </message>
    <message>
        <source>&amp;Selected record</source>
        <translation>Registro &amp;selecionado</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>page</source>
        <translation>página</translation>
    </message>
    <message>
        <source>pages</source>
        <translation>páginas</translation>
    </message>
    <message>
        <source>: the first %1 are shown here; Print and Save as PDF give them all.</source>
        <translation>: aqui se mostram as %1 primeiras; Imprimir e Salvar como PDF dão todas.</translation>
    </message>
</context>
</TS>
