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
        <translation>Tabela de Usuários</translation>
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
    <message>
        <source>Administrator</source>
        <translation>Administrador</translation>
    </message>
    <message>
        <source>Clerk</source>
        <translation>Atendente</translation>
    </message>
    <message>
        <source>Reader</source>
        <translation>Consulta</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Roles of Users</source>
        <translation>Perfis dos Usuários</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inclusão</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Alteração</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Failed login</source>
        <translation>Entrada recusada</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Bloqueio</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Desbloqueio</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportação</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impressão</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Cópia de segurança</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restauração</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Transferência para o servidor</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Audit Trail</source>
        <translation>Trilha de Auditoria</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Lançamento</translation>
    </message>
    <message>
        <source>When (UTC)</source>
        <translation>Quando (UTC)</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>Estação de trabalho</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Ação</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabela</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detalhes</translation>
    </message>
    <message>
        <source>Anonymise</source>
        <translation>Anonimização</translation>
    </message>
    <message>
        <source>Classes</source>
        <translation>Turmas</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Turma</translation>
    </message>
    <message>
        <source>Class Code</source>
        <translation>Código da turma</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Atividade</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Seg</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Ter</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Qua</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Qui</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sáb</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Dom</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Horário</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Instructor</source>
        <translation>Instrutor</translation>
    </message>
    <message>
        <source>Places (0: no limit)</source>
        <translation>Vagas (0: sem limite)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Início</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Término</translation>
    </message>
    <message>
        <source>Enrolments</source>
        <translation>Inscrições</translation>
    </message>
    <message>
        <source>Enrolment</source>
        <translation>Inscrição</translation>
    </message>
    <message>
        <source>Enrolment Code</source>
        <translation>Código da inscrição</translation>
    </message>
    <message>
        <source>Since</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Até</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Situação</translation>
    </message>
    <message>
        <source>Enrolled</source>
        <translation>Inscrito</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Em espera</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Encontros</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Encontro</translation>
    </message>
    <message>
        <source>Session Code</source>
        <translation>Código do encontro</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Frequência</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presença</translation>
    </message>
    <message>
        <source>Presence Code</source>
        <translation>Código da presença</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Participantes</translation>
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
    <message>
        <source>Anonymise</source>
        <translation>Anonimizar</translation>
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
    <message>
        <source>&amp;Include sensitive data: %1</source>
        <translation>&amp;Incluir dados sensíveis: %1</translation>
    </message>
    <message>
        <source>Health data, left out unless it is needed where the list goes</source>
        <translation>Dados de saúde: ficam de fora, a menos que sejam necessários onde a lista vai</translation>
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
    <message>
        <source>The first user registered is an administrator.</source>
        <translation>O primeiro usuário cadastrado é administrador.</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Who changed this record, what and when</source>
        <translation>Quem alterou este registro, o quê e quando</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Dossiê</translation>
    </message>
    <message>
        <source>Everything held on this person… (Ctrl+D)</source>
        <translation>Tudo o que o cadastro guarda sobre esta pessoa… (Ctrl+D)</translation>
    </message>
    <message>
        <source>Save the record first: this list is filled in afterwards.</source>
        <translation>Grave o cadastro primeiro: esta lista é preenchida depois.</translation>
    </message>
    <message>
        <source>%1: %2. Enter opens one, Insert adds one.</source>
        <translation>%1: %2. Enter abre, Insert inclui.</translation>
    </message>
    <message>
        <source>(no such record)</source>
        <translation>(registro inexistente)</translation>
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
    <message>
        <source>Blocked</source>
        <translation>Bloqueado</translation>
    </message>
    <message>
        <source>Enter your password to unlock</source>
        <translation>Informe a senha para desbloquear</translation>
    </message>
    <message>
        <source>Unblock the program</source>
        <translation>Desbloquear o programa</translation>
    </message>
    <message>
        <source>Choose a new password</source>
        <translation>Escolha uma nova senha</translation>
    </message>
    <message>
        <source>Your password is older than the rule for passwords: choose a new one to go on.</source>
        <translation>Sua senha é anterior à regra de senhas: escolha uma nova para continuar.</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nova senha</translation>
    </message>
    <message>
        <source>Type it again</source>
        <translation>Digite-a novamente</translation>
    </message>
    <message>
        <source>Saves the new password</source>
        <translation>Grava a nova senha</translation>
    </message>
    <message>
        <source>Exits the program without a new password</source>
        <translation>Sai do programa sem uma nova senha</translation>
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
    <message>
        <source>Expression Error</source>
        <translation>Erro na expressão</translation>
    </message>
    <message>
        <source>instruction limit reached</source>
        <translation>limite de instruções atingido</translation>
    </message>
    <message>
        <source>time limit reached</source>
        <translation>limite de tempo atingido</translation>
    </message>
    <message>
        <source>The connection to the database server is closed.</source>
        <translation>A conexão com o servidor de banco de dados está fechada.</translation>
    </message>
    <message>
        <source>The connection to the database server was lost; nothing was saved. Check that the server is running and the network is up, then try again: the program will connect again by itself.</source>
        <translation>A conexão com o servidor de banco de dados foi perdida; nada foi gravado. Verifique se o servidor está funcionando e se a rede está ativa, e tente de novo: o programa se conectará de novo sozinho.</translation>
    </message>
    <message>
        <source>The connection to the database server was lost and could not be opened again; nothing was read or saved. Check that the server is running and the network is up, then try again: the program will connect again by itself.</source>
        <translation>A conexão com o servidor de banco de dados foi perdida e não pôde ser aberta de novo; nada foi lido nem gravado. Verifique se o servidor está funcionando e se a rede está ativa, e tente de novo: o programa se conectará de novo sozinho.</translation>
    </message>
    <message>
        <source>The connection to the database server was lost in the middle of a transaction: what the transaction wrote was not saved. Nothing more is written until the transaction ends.</source>
        <translation>A conexão com o servidor de banco de dados foi perdida no meio de uma transação: o que a transação gravou não foi salvo. Nada mais é gravado até que a transação termine.</translation>
    </message>
    <message>
        <source>The transaction had failed on the database server and was rolled back: nothing it wrote was saved.</source>
        <translation>A transação falhou no servidor de banco de dados e foi desfeita: nada do que ela gravou foi salvo.</translation>
    </message>
    <message>
        <source>The connection settings are not valid: %1</source>
        <translation>As configurações de conexão não são válidas: %1</translation>
    </message>
    <message>
        <source>The database server could not be reached: %1.</source>
        <translation>Não foi possível contatar o servidor de banco de dados: %1.</translation>
    </message>
    <message>
        <source>The database server refused the login:
%1</source>
        <translation>O servidor de banco de dados recusou o acesso:
%1</translation>
    </message>
    <message>
        <source>The database server could not be reached:
%1</source>
        <translation>Não foi possível contatar o servidor de banco de dados:
%1</translation>
    </message>
    <message>
        <source>The database server did not accept the session&apos;s settings: %1</source>
        <translation>O servidor de banco de dados não aceitou as configurações da sessão: %1</translation>
    </message>
    <message>
        <source>The register file is damaged (SQLite finds it malformed). Nothing more is written to it in this session, so that no new record is lost in it. Close the program and have the file repaired or a backup restored.</source>
        <translation>O arquivo do cadastro está danificado (o SQLite o considera malformado). Nada mais é gravado nele nesta sessão, para que nenhum registro novo se perca. Feche o programa e mande reparar o arquivo ou restaurar uma cópia de segurança.</translation>
    </message>
    <message>
        <source>The database file %1 was removed or replaced while the program was running. Nothing was read or written; restart the program.</source>
        <translation>O arquivo de banco de dados %1 foi removido ou substituído enquanto o programa estava em uso. Nada foi lido nem gravado; reinicie o programa.</translation>
    </message>
    <message>
        <source>The register is in use by another program, which keeps it locked.
Close that program, or wait until it is done, and press Retry; Cancel ends this program.</source>
        <translation>O cadastro está em uso por outro programa, que o mantém bloqueado.
Feche esse programa, ou aguarde até que ele termine, e pressione Repetir; Cancelar encerra este programa.</translation>
    </message>
    <message>
        <source>Register in Use</source>
        <translation>Cadastro em uso</translation>
    </message>
    <message>
        <source>Database can not be connected!</source>
        <translation>Não foi possível conectar ao banco de dados!</translation>
    </message>
    <message>
        <source>Error in Connection Database!</source>
        <translation>Erro na conexão com o banco de dados!</translation>
    </message>
    <message>
        <source>The register could not do what was asked: another program is using it right now. Wait a moment and try again.</source>
        <translation>O cadastro não pôde fazer o que foi pedido: outro programa o está usando neste momento. Aguarde um instante e tente de novo.</translation>
    </message>
    <message>
        <source>The register could not do what was asked: its file could not be read or written (the disk may be full, or the file read-only or damaged). Make room on the disk, or ask for help, and try again.</source>
        <translation>O cadastro não pôde fazer o que foi pedido: não foi possível ler ou gravar o seu arquivo (o disco pode estar cheio, ou o arquivo somente leitura ou danificado). Libere espaço no disco, ou peça ajuda, e tente de novo.</translation>
    </message>
    <message>
        <source>The register could not do what was asked. Try again; if it happens again, ask whoever looks after the office&apos;s computers, and show them the details of this message.</source>
        <translation>O cadastro não pôde fazer o que foi pedido. Tente de novo; se acontecer outra vez, chame o responsável pelos computadores do escritório e mostre a ele os detalhes desta mensagem.</translation>
    </message>
    <message>
        <source>the table %1 has no column %2</source>
        <translation>a tabela %1 não tem a coluna %2</translation>
    </message>
    <message>
        <source>Database could not be Created!</source>
        <translation>Não foi possível criar o banco de dados!</translation>
    </message>
    <message>
        <source>Unable to Proceed</source>
        <translation>Não é possível continuar</translation>
    </message>
    <message>
        <source>Database could not Connected!</source>
        <translation>Não foi possível conectar ao banco de dados!</translation>
    </message>
    <message>
        <source>The register %1 is not a register of this program, or is from another version of it:
%2.
Nothing was changed in it. The program will end.</source>
        <translation>O cadastro %1 não é um cadastro deste programa, ou é de outra versão dele:
%2.
Nada foi alterado nele. O programa será encerrado.</translation>
    </message>
    <message>
        <source>The register on the database server is not a register of this program, or is from another version of it:
%1.
Nothing was changed in it. The program will end.</source>
        <translation>O cadastro no servidor de banco de dados não é um cadastro deste programa, ou é de outra versão dele:
%1.
Nada foi alterado nele. O programa será encerrado.</translation>
    </message>
    <message>
        <source>The register %1 could not be made ready for use: %2.
Nothing was changed in it. Make room on the disk (or ask for help) and start the program again.</source>
        <translation>Não foi possível preparar o cadastro %1 para uso: %2.
Nada foi alterado nele. Libere espaço no disco (ou peça ajuda) e inicie o programa de novo.</translation>
    </message>
    <message>
        <source>The register on the database server could not be made ready for use: %1.
Nothing was changed in it. Make room on the disk (or ask for help) and start the program again.</source>
        <translation>Não foi possível preparar o cadastro no servidor de banco de dados para uso: %1.
Nada foi alterado nele. Libere espaço no disco (ou peça ajuda) e inicie o programa de novo.</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Cadastro</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot;</source>
        <translation>a tabela &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the index &quot;%1&quot;</source>
        <translation>o índice &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the view &quot;%1&quot;</source>
        <translation>a visão &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the trigger &quot;%1&quot;</source>
        <translation>o gatilho &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The register holds things this program did not make, and does not run them: %1.
They may have come with the file from elsewhere. Ask whoever looks after the office&apos;s computers to find out where they came from.</source>
        <translation>O cadastro contém itens que este programa não criou, e ele não os executa: %1.
Eles podem ter vindo com o arquivo de outro lugar. Peça ao responsável pelos computadores do escritório que descubra de onde vieram.</translation>
    </message>
    <message>
        <source>Database Server</source>
        <translation>Servidor de banco de dados</translation>
    </message>
    <message>
        <source>The register&apos;s setting &quot;%1&quot; names no database server the program can read (a postgresql:// address, &quot;key=value&quot; settings or the name of a service).</source>
        <translation>A configuração do cadastro &quot;%1&quot; não indica um servidor de banco de dados que o programa consiga ler (um endereço postgresql://, configurações &quot;chave=valor&quot; ou o nome de um serviço).</translation>
    </message>
    <message>
        <source>The register&apos;s setting holds a password. Take it out and keep it in the password file (~/.pgpass) or the service file instead, or leave it out to be asked for it.</source>
        <translation>A configuração do cadastro contém uma senha. Retire-a e guarde-a no arquivo de senhas (~/.pgpass) ou no arquivo de serviços, ou deixe-a de fora para que seja pedida.</translation>
    </message>
    <message>
        <source>Press Retry to try again; Cancel ends this program.</source>
        <translation>Pressione Repetir para tentar de novo; Cancelar encerra este programa.</translation>
    </message>
    <message>
        <source>The database server asks for the password of the database user (%1):</source>
        <translation>O servidor de banco de dados pede a senha do usuário do banco (%1):</translation>
    </message>
    <message>
        <source>Data Dictionary</source>
        <translation>Dicionário de dados</translation>
    </message>
    <message>
        <source>The validation rule of field %1 of table %2 is not a valid expression:
%3</source>
        <translation>A regra de validação do campo %1 da tabela %2 não é uma expressão válida:
%3</translation>
    </message>
    <message>
        <source>The entry action of field %1 of table %2 is not a valid expression:
%3</source>
        <translation>A ação de entrada do campo %1 da tabela %2 não é uma expressão válida:
%3</translation>
    </message>
    <message>
        <source>The exit action of field %1 of table %2 is not a valid expression:
%3</source>
        <translation>A ação de saída do campo %1 da tabela %2 não é uma expressão válida:
%3</translation>
    </message>
    <message>
        <source>The change action of field %1 of table %2 is not a valid expression:
%3</source>
        <translation>A ação de alteração do campo %1 da tabela %2 não é uma expressão válida:
%3</translation>
    </message>
    <message>
        <source>This record was changed or removed by someone else since you opened it, so your changes were not saved.
Cancel, open the record again to see it as it is now, and make your changes there.</source>
        <translation>Este registro foi alterado ou excluído por outra pessoa depois de aberto, por isso as suas alterações não foram gravadas.
Cancele, abra o registro de novo para vê-lo como está agora e faça as alterações nele.</translation>
    </message>
    <message>
        <source>This record was removed by someone else since you opened it: there was nothing left to delete.</source>
        <translation>Este registro foi excluído por outra pessoa depois de aberto: não havia mais nada a excluir.</translation>
    </message>
    <message>
        <source>Failed Recording Registry:
Table %1</source>
        <translation>Falha ao gravar o registro:
Tabela %1</translation>
    </message>
    <message>
        <source>Tabela %1 não Encontrada!</source>
        <translation>Tabela %1 não encontrada!</translation>
    </message>
    <message>
        <source>Failed Deleting Registration:
Table %1</source>
        <translation>Falha ao excluir o registro:
Tabela %1</translation>
    </message>
    <message>
        <source>The record was not saved: the table %1 in the register file has no key to number its records with, so the record could not be found again. The file is not a register of this program, or is from another version of it.</source>
        <translation>O registro não foi gravado: a tabela %1 do arquivo do cadastro não tem chave para numerar os seus registros, por isso o registro não poderia ser encontrado de novo. O arquivo não é um cadastro deste programa, ou é de outra versão dele.</translation>
    </message>
    <message>
        <source>The record was not saved: the table %1 in the register&apos;s database has no key to number its records with, so the record could not be found again. The database is not a register of this program, or is from another version of it.</source>
        <translation>O registro não foi gravado: a tabela %1 do banco de dados do cadastro não tem chave para numerar os seus registros, por isso o registro não poderia ser encontrado de novo. O banco de dados não é um cadastro deste programa, ou é de outra versão dele.</translation>
    </message>
    <message>
        <source>You cannot delete the user you are logged in as.</source>
        <translation>Não é possível excluir o usuário com que você entrou no programa.</translation>
    </message>
    <message>
        <source>No Defined Fields in Grid</source>
        <translation>Nenhum campo definido na lista</translation>
    </message>
    <message>
        <source>Same CPF</source>
        <translation>Mesmo CPF</translation>
    </message>
    <message>
        <source>Same name</source>
        <translation>Mesmo nome</translation>
    </message>
    <message>
        <source>Same birth date, similar name</source>
        <translation>Mesma data de nascimento, nome parecido</translation>
    </message>
    <message>
        <source>Key field already exists!</source>
        <translation>O valor do campo chave já existe!</translation>
    </message>
    <message>
        <source>This person may already be registered. Register the new record anyway, or open the one registered?</source>
        <translation>Esta pessoa pode já estar cadastrada. Cadastrar o novo registro mesmo assim, ou abrir o já cadastrado?</translation>
    </message>
    <message>
        <source>This person may already be registered, as one of these. Register the new record anyway, or open the one chosen?</source>
        <translation>Esta pessoa pode já estar cadastrada, como uma destas. Cadastrar o novo registro mesmo assim, ou abrir o escolhido?</translation>
    </message>
    <message>
        <source>Possible Duplicate</source>
        <translation>Possível duplicidade</translation>
    </message>
    <message>
        <source>Found by</source>
        <translation>Encontrado por</translation>
    </message>
    <message>
        <source>Register Anyway</source>
        <translation>Cadastrar mesmo assim</translation>
    </message>
    <message>
        <source>Open the Record</source>
        <translation>Abrir o registro</translation>
    </message>
    <message>
        <source>Back to the Form</source>
        <translation>Voltar ao formulário</translation>
    </message>
    <message>
        <source>The list could not be written to
%1:
%2.</source>
        <translation>Não foi possível gravar a lista em
%1:
%2.</translation>
    </message>
    <message>
        <source>The register could not be read</source>
        <translation>Não foi possível ler o cadastro</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>The settings could not be written to %1: %2.</source>
        <translation>Não foi possível gravar os ajustes em %1: %2.</translation>
    </message>
    <message>
        <source>Login name and password do not match</source>
        <translation>Usuário e senha não conferem</translation>
    </message>
    <message>
        <source>The password is not valid</source>
        <translation>A senha não é válida</translation>
    </message>
    <message>
        <source>No registered users!
Want to Register user name and password?</source>
        <translation>Nenhum usuário cadastrado!
Deseja cadastrar um nome de acesso e uma senha?</translation>
    </message>
    <message>
        <source>This name is not valid</source>
        <translation>Este nome não é válido</translation>
    </message>
    <message>
        <source>Alt+F4 - Not Allowed</source>
        <translation>Alt+F4 - Não permitido</translation>
    </message>
    <message>
        <source>Program Already Running</source>
        <translation>O programa já está em execução</translation>
    </message>
    <message>
        <source>The Minimum screen resolution should be 1024x768, press ENTER</source>
        <translation>A resolução mínima da tela deve ser 1024x768, pressione ENTER</translation>
    </message>
    <message>
        <source>The register is damaged, so this record was not saved: nothing was written to it. What you typed is still in the form.

The newest backup in good order can be put back as soon as you close the form; then enter the record again. Note down what you typed if you need it.</source>
        <translation>O cadastro está danificado, por isso este registro não foi salvo: nada foi gravado nele. O que foi digitado continua no formulário.

A cópia mais recente em bom estado pode ser restaurada assim que o formulário for fechado; depois, registre-o de novo. Anote o que foi digitado, se precisar.</translation>
    </message>
    <message>
        <source>Damaged Register</source>
        <translation>Cadastro danificado</translation>
    </message>
    <message>
        <source>Restore the backup</source>
        <translation>Restaurar a cópia</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Cópia de segurança</translation>
    </message>
    <message>
        <source>Restore a Backup</source>
        <translation>Restaurar uma cópia de segurança</translation>
    </message>
    <message>
        <source>Check the Register</source>
        <translation>Verificar o cadastro</translation>
    </message>
    <message>
        <source>The users of the damaged register could not be read: the users and their passwords are those of the backup.</source>
        <translation>Não foi possível ler os usuários do cadastro danificado: os usuários e as suas senhas são os da cópia.</translation>
    </message>
    <message>
        <source>The register could not be backed up: %1.
The register itself is unchanged and nothing you entered is lost.
Free some room on the disk, or ask for help, so that the next backup succeeds.</source>
        <translation>Não foi possível fazer a cópia do cadastro: %1.
O cadastro em si não foi alterado e nada do que foi registrado se perdeu.
Libere espaço no disco, ou peça ajuda, para que a próxima cópia dê certo.</translation>
    </message>
    <message>
        <source>The register is kept on the database server, not in a file on this computer: it is backed up and checked there (with pg_dump, by whoever looks after the server).</source>
        <translation>O cadastro fica no servidor de banco de dados, não em um arquivo deste computador: as cópias e a verificação são feitas lá (com o pg_dump, por quem cuida do servidor).</translation>
    </message>
    <message>
        <source>The register %1 cannot be used:
%2.
It has not been changed.</source>
        <translation>O cadastro %1 não pode ser usado:
%2.
Ele não foi alterado.</translation>
    </message>
    <message>
        <source>%1

There is no backup in good order to put back. The program will end.
Do not delete the register: ask for help to rescue it.</source>
        <translation>%1

Não há cópia em bom estado para restaurar. O programa será encerrado.
Não apague o cadastro: peça ajuda para recuperá-lo.</translation>
    </message>
    <message>
        <source>%1

The newest backup in good order is of %2:
%3. What was entered after it is not in it.
The damaged register is kept beside it, under a name that says so,
for whoever can rescue what it holds.

Put that backup back, or end the program?</source>
        <translation>%1

A cópia mais recente em bom estado é de %2:
%3. O que foi registrado depois dela não está nela.
O cadastro danificado é guardado ao lado, com um nome que o indica,
para quem puder recuperar o que ele contém.

Restaurar essa cópia, ou encerrar o programa?</translation>
    </message>
    <message>
        <source>End the program</source>
        <translation>Encerrar o programa</translation>
    </message>
    <message>
        <source>The backup could not be put back: %1.
The damaged register has not been changed. The program will end.</source>
        <translation>Não foi possível restaurar a cópia: %1.
O cadastro danificado não foi alterado. O programa será encerrado.</translation>
    </message>
    <message>
        <source>The backup of %1 was put back. The damaged register is kept beside it.</source>
        <translation>A cópia de %1 foi restaurada. O cadastro danificado foi guardado ao lado.</translation>
    </message>
    <message>
        <source>The register %1 is damaged:
%2.
Nothing more is written to it in this session.</source>
        <translation>O cadastro %1 está danificado:
%2.
Nada mais será gravado nele nesta sessão.</translation>
    </message>
    <message>
        <source>%1

There is no backup in good order to put back.
Do not delete the register: ask for help to rescue it.</source>
        <translation>%1

Não há cópia em bom estado para restaurar.
Não apague o cadastro: peça ajuda para recuperá-lo.</translation>
    </message>
    <message>
        <source>%1

The newest backup in good order is of %2:
%3. What was entered after it is not in it.
The damaged register is kept beside it, under a name that says so,
for whoever can rescue what it holds.

Put that backup back now?</source>
        <translation>%1

A cópia mais recente em bom estado é de %2:
%3. O que foi registrado depois dela não está nela.
O cadastro danificado é guardado ao lado, com um nome que o indica,
para quem puder recuperar o que ele contém.

Restaurar essa cópia agora?</translation>
    </message>
    <message>
        <source>The backup could not be put back: %1.
The damaged register has not been changed. End the program and ask for help.</source>
        <translation>Não foi possível restaurar a cópia: %1.
O cadastro danificado não foi alterado. Encerre o programa e peça ajuda.</translation>
    </message>
    <message>
        <source>The register %1 is damaged: %2.
Nothing more is written to it, so that nothing you enter is lost in it. What you typed stays on the screen.
Close the open windows: the program then offers to put back the newest backup in good order.</source>
        <translation>O cadastro %1 está danificado: %2.
Nada mais será gravado nele, para que nada do que for registrado se perca nele. O que foi digitado continua na tela.
Feche as janelas abertas: o programa então oferece restaurar a cópia mais recente em bom estado.</translation>
    </message>
    <message>
        <source>Back Up the Register</source>
        <translation>Fazer cópia do cadastro</translation>
    </message>
    <message>
        <source>The register could not be backed up to %1: %2.
Choose another place or name, and try again.</source>
        <translation>Não foi possível fazer a cópia do cadastro em %1: %2.
Escolha outro lugar ou nome, e tente de novo.</translation>
    </message>
    <message>
        <source>The register was backed up to %1 (%2).</source>
        <translation>A cópia do cadastro foi feita em %1 (%2).</translation>
    </message>
    <message>
        <source>The backup of %1 cannot be put back: %2.
Nothing was changed.</source>
        <translation>A cópia de %1 não pode ser restaurada: %2.
Nada foi alterado.</translation>
    </message>
    <message>
        <source>The password was not given right. Nothing was changed.</source>
        <translation>A senha não foi informada corretamente. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The backup could not be put back: %1.
Nothing was changed.</source>
        <translation>Não foi possível restaurar a cópia: %1.
Nada foi alterado.</translation>
    </message>
    <message>
        <source>The backup of %1 was put back.
The register as it was before is kept as the backup of now.</source>
        <translation>A cópia de %1 foi restaurada.
O cadastro como estava antes foi guardado como a cópia de agora.</translation>
    </message>
    <message>
        <source>The backup of %1 was put back.
The register as it was before is kept as the backup of %2.</source>
        <translation>A cópia de %1 foi restaurada.
O cadastro como estava antes foi guardado como a cópia de %2.</translation>
    </message>
    <message>
        <source>The register is in good order: %1.</source>
        <translation>O cadastro está em bom estado: %1.</translation>
    </message>
    <message>
        <source>The register cannot be used safely: %1.
Do not enter anything more. End the program and start it again:
it will offer to put back the newest backup in good order.</source>
        <translation>O cadastro não pode ser usado com segurança: %1.
Não registre mais nada. Encerre o programa e abra-o de novo:
ele oferecerá restaurar a cópia mais recente em bom estado.</translation>
    </message>
    <message>
        <source>Move the Register to a Database Server</source>
        <translation>Transferir o cadastro para um servidor de banco de dados</translation>
    </message>
    <message>
        <source>The register is already kept on a database server.</source>
        <translation>O cadastro já fica em um servidor de banco de dados.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no database server the program can read.</source>
        <translation>&quot;%1&quot; não indica nenhum servidor de banco de dados que o programa consiga ler.</translation>
    </message>
    <message>
        <source>Leave the password out of the address: it is asked for, or read from the password file (~/.pgpass).</source>
        <translation>Não inclua a senha no endereço: ela é pedida, ou lida do arquivo de senhas (~/.pgpass).</translation>
    </message>
    <message>
        <source>The register was copied to the server, and the counts agree:

%1
Keep the register on the server from the next start of the program on? (The file stays where it is, as it was.)</source>
        <translation>O cadastro foi copiado para o servidor, e as contagens conferem:

%1
Manter o cadastro no servidor a partir do próximo início do programa? (O arquivo continua onde está, como estava.)</translation>
    </message>
    <message>
        <source>The setting could not be saved: %1</source>
        <translation>Não foi possível salvar o ajuste: %1</translation>
    </message>
    <message>
        <source>From the next start on, the program opens the register on the server. Every user of this workstation then logs in with the users moved there.</source>
        <translation>A partir do próximo início, o programa abre o cadastro no servidor. Todos os usuários desta estação passam então a entrar com os usuários levados para lá.</translation>
    </message>
    <message>
        <source>Program Error</source>
        <translation>Erro do programa</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>The register and its backups could be read by other accounts on this computer; they are now kept for your account only.</source>
        <translation>O cadastro e as suas cópias de segurança podiam ser lidos por outras contas deste computador; agora ficam acessíveis somente à sua conta.</translation>
    </message>
    <message>
        <source>The register&apos;s setting holds a connection option the program does not accept: %1.
Take it out of the setting; only the server, port, database, user, service and secure-connection options may be given.</source>
        <translation>A configuração do cadastro contém uma opção de conexão que o programa não aceita: %1.
Retire-a da configuração; só podem ser informados o servidor, a porta, o banco de dados, o usuário, o serviço e as opções de conexão segura.</translation>
    </message>
    <message>
        <source>This copy goes outside the Backups folder and may leave this computer. Without a passphrase, anyone who holds the file can open it and read the associates&apos; personal data.
Encrypt the copy with a passphrase?</source>
        <translation>Esta cópia fica fora da pasta Backups e pode sair deste computador. Sem uma senha, qualquer pessoa que tenha o arquivo pode abri-lo e ler os dados pessoais dos associados.
Deseja criptografar a cópia com uma senha?</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Criptografar</translation>
    </message>
    <message>
        <source>Keep it plain</source>
        <translation>Manter sem senha</translation>
    </message>
    <message>
        <source>The passphrase must have at least 8 characters.</source>
        <translation>A senha da cópia deve ter no mínimo 8 caracteres.</translation>
    </message>
    <message>
        <source>The two passphrases are not the same. Type them again.</source>
        <translation>As duas senhas não são iguais. Digite-as novamente.</translation>
    </message>
    <message>
        <source>The register was backed up to %1 (%2), encrypted with its passphrase.
Keep the passphrase apart from the copy: without it the copy cannot be put back.</source>
        <translation>A cópia do cadastro foi feita em %1 (%2), criptografada com a sua senha.
Guarde a senha separada da cópia: sem ela, a cópia não pode ser restaurada.</translation>
    </message>
    <message>
        <source>The passphrase is not right, or the file was changed or cut short. Nothing was restored.</source>
        <translation>A senha da cópia não está correta, ou o arquivo foi alterado ou cortado. Nada foi restaurado.</translation>
    </message>
    <message>
        <source>The backup %1 could not be opened: %2.
Nothing was restored.</source>
        <translation>A cópia %1 não pôde ser aberta: %2.
Nada foi restaurado.</translation>
    </message>
    <message>
        <source>A password has 8 to 64 characters; blanks count.</source>
        <translation>A senha tem de 8 a 64 caracteres; os espaços contam.</translation>
    </message>
    <message>
        <source>It is too short: a password has at least 8 characters.</source>
        <translation>É curta demais: a senha deve ter pelo menos 8 caracteres.</translation>
    </message>
    <message>
        <source>It is too long: a password has at most 64 characters.</source>
        <translation>É longa demais: a senha deve ter no máximo 64 caracteres.</translation>
    </message>
    <message>
        <source>This text cannot be used as a password: choose another one.</source>
        <translation>Este texto não pode ser usado como senha: escolha outro.</translation>
    </message>
    <message>
        <source>Too many wrong passwords. Try again in 1 second.</source>
        <translation>Muitas senhas erradas. Tente novamente em 1 segundo.</translation>
    </message>
    <message>
        <source>Too many wrong passwords. Try again in %1 seconds.</source>
        <translation>Muitas senhas erradas. Tente novamente em %1 segundos.</translation>
    </message>
    <message>
        <source>The new password could not be saved. Try again, or ask whoever looks after the program.</source>
        <translation>Não foi possível gravar a nova senha. Tente novamente ou peça ajuda ao responsável pelo programa.</translation>
    </message>
    <message>
        <source>Your profile does not allow this. Ask an administrator.</source>
        <translation>Seu perfil não permite esta ação. Procure um administrador.</translation>
    </message>
    <message>
        <source>The register must keep at least one administrator.</source>
        <translation>O cadastro deve manter ao menos um administrador.</translation>
    </message>
    <message>
        <source>Backups of the server&apos;s database made before now still hold the old values until they are removed: ask who looks after the server how long it keeps them. Copies saved elsewhere keep them until they are destroyed.</source>
        <translation>As cópias de segurança do banco de dados do servidor feitas até agora ainda guardam os dados antigos até serem apagadas: consulte o responsável pelo servidor sobre por quanto tempo elas são mantidas. Cópias gravadas em outros lugares os guardam até serem destruídas.</translation>
    </message>
    <message>
        <source>The register&apos;s backups made before now still hold the old values. The backup rule removes the last of them by %1, as long as the program goes on making its daily backups. Copies saved elsewhere (on a pen drive) keep them until they are destroyed.</source>
        <translation>As cópias de segurança do cadastro feitas até agora ainda guardam os dados antigos. A regra das cópias apaga a última delas até %1, desde que o programa continue fazendo as cópias diárias. Cópias gravadas em outros lugares (num pen drive) os guardam até serem destruídas.</translation>
    </message>
    <message>
        <source>%1 (its year kept)</source>
        <translation>%1 (mantido o ano)</translation>
    </message>
    <message>
        <source>Anonymise</source>
        <translation>Anonimizar</translation>
    </message>
    <message>
        <source>Anonymise the record of %1?

Replaced by neutral values, never to be brought back: %2.

Kept for the programme&apos;s numbers: %3.</source>
        <translation>Deseja anonimizar o cadastro de %1?

Substituídos por valores neutros, sem possibilidade de recuperação: %2.

Mantidos para as estatísticas do programa: %3.</translation>
    </message>
    <message>
        <source>The record is now &quot;%1&quot;.

%2</source>
        <translation>O cadastro agora é &quot;%1&quot;.

%2</translation>
    </message>
    <message>
        <source>This record is no longer in the register: someone else removed it.</source>
        <translation>Este registro não está mais no cadastro: outra pessoa o excluiu.</translation>
    </message>
    <message>
        <source>This person cannot be deleted: other records still refer to them (%1).
Make the record inactive instead, or have an administrator anonymise it, which keeps the programme&apos;s numbers.</source>
        <translation>Esta pessoa não pode ser excluída: outros registros ainda se referem a ela (%1).
Desmarque Ativo no cadastro, ou peça a um administrador que o anonimize, o que mantém as estatísticas do programa.</translation>
    </message>
    <message>
        <source>This record cannot be deleted: other records still refer to it (%1).
End or delete those first.</source>
        <translation>Este registro não pode ser excluído: outros registros ainda se referem a ele (%1).
Encerre ou exclua esses registros primeiro.</translation>
    </message>
    <message>
        <source>The enrolment cannot end before it begins: Until is before Since.</source>
        <translation>A inscrição não pode terminar antes de começar: a data Até é anterior à data Desde.</translation>
    </message>
    <message>
        <source>The class %1 ended on %2: nobody can be enrolled in it from %3.</source>
        <translation>A turma %1 terminou em %2: ninguém pode ser inscrito nela a partir de %3.</translation>
    </message>
    <message>
        <source>The member is already enrolled in the class %1, or on its waiting list, on those dates.</source>
        <translation>O associado já está inscrito na turma %1, ou na sua lista de espera, nessas datas.</translation>
    </message>
    <message>
        <source>The class is full: the member is on its waiting list, number %1.</source>
        <translation>A turma está sem vagas: o associado está na lista de espera, com o número %1.</translation>
    </message>
    <message>
        <source>A place is free in the class %1.
Enrol %2, the first on its waiting list, from %3?</source>
        <translation>Há uma vaga na turma %1.
Deseja inscrever %2, o primeiro da lista de espera, a partir de %3?</translation>
    </message>
    <message>
        <source>Waiting List</source>
        <translation>Lista de Espera</translation>
    </message>
    <message>
        <source>Presences are saved on the day of the session or after it, not before.</source>
        <translation>As presenças são registradas no dia do encontro ou depois dele, nunca antes.</translation>
    </message>
    <message>
        <source>The report was exported to
%1.</source>
        <translation>O relatório foi exportado para
%1.</translation>
    </message>
    <message>
        <source>Leave this sheet without saving the marks?</source>
        <translation>Deseja sair desta folha sem gravar as marcações?</translation>
    </message>
    <message>
        <source>Type the day of the session.</source>
        <translation>Informe o dia do encontro.</translation>
    </message>
    <message>
        <source>No class is registered yet. Register a class of an activity first.</source>
        <translation>Nenhuma turma está cadastrada. Cadastre antes uma turma de uma atividade.</translation>
    </message>
    <message>
        <source>This person cannot be deleted: other records still refer to them (%1).
Make the record inactive instead? Their enrolments and presences stay in the programme&apos;s numbers; an administrator may also anonymise it.</source>
        <translation>Esta pessoa não pode ser excluída: outros registros ainda se referem a ela (%1).
Deseja desmarcar Ativo no cadastro? As inscrições e presenças continuam nas estatísticas do programa; um administrador também pode anonimizá-lo.</translation>
    </message>
    <message>
        <source>Make inactive</source>
        <translation>Desmarcar Ativo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation>Restaurar uma cópia de segurança…</translation>
    </message>
    <message>
        <source>Check the register</source>
        <translation>Verificar o cadastro</translation>
    </message>
    <message>
        <source>Move the register to a database server…</source>
        <translation>Transferir o cadastro para um servidor de banco de dados…</translation>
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
    <message>
        <source>Main_ToolBar</source>
        <translation>Barra principal</translation>
    </message>
    <message>
        <source>Tool_Register</source>
        <translation>Barra do cadastro</translation>
    </message>
    <message>
        <source>Tool_System</source>
        <translation>Barra do sistema</translation>
    </message>
    <message>
        <source>Audit trail…</source>
        <translation>Trilha de auditoria…</translation>
    </message>
    <message>
        <source>Attendance per activity…</source>
        <translation>Frequência por atividade…</translation>
    </message>
    <message>
        <source>Members per class…</source>
        <translation>Associados por turma…</translation>
    </message>
    <message>
        <source>Waiting lists…</source>
        <translation>Listas de espera…</translation>
    </message>
    <message>
        <source>Participation of a member…</source>
        <translation>Participação de um associado…</translation>
    </message>
    <message>
        <source>Attendance by age band and sex…</source>
        <translation>Frequência por faixa etária e sexo…</translation>
    </message>
    <message>
        <source>Missing data…</source>
        <translation>Dados incompletos…</translation>
    </message>
    <message>
        <source>Attendance sheet of a class…</source>
        <translation>Folha de presença de uma turma…</translation>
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
    <message>
        <source>Include sensi&amp;tive data</source>
        <translation>Incluir dados se&amp;nsíveis</translation>
    </message>
    <message>
        <source>Health data, left out unless it is needed where the paper goes</source>
        <translation>Dados de saúde: ficam de fora, a menos que sejam necessários onde o papel vai</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(nenhum)</translation>
    </message>
    <message>
        <source>%1 (%2 of %3)</source>
        <translation>%1 (%2 de %3)</translation>
    </message>
    <message>
        <source>History in the audit trail</source>
        <translation>Histórico na trilha de auditoria</translation>
    </message>
    <message>
        <source>%1, %2 at %3</source>
        <translation>%1, %2 na estação %3</translation>
    </message>
    <message>
        <source>Produced on %1 by %2.</source>
        <translation>Emitido em %1 por %2.</translation>
    </message>
    <message>
        <source>Everything held on this person</source>
        <translation>Tudo o que o cadastro guarda sobre esta pessoa</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>January</source>
        <translation>Janeiro</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Fevereiro</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Março</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Abril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Maio</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Junho</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Julho</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Setembro</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Outubro</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembro</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezembro</translation>
    </message>
    <message>
        <source>Under 60</source>
        <translation>Menos de 60</translation>
    </message>
    <message>
        <source>90 and over</source>
        <translation>90 ou mais</translation>
    </message>
    <message>
        <source>Birth date not given</source>
        <translation>Data de nascimento não informada</translation>
    </message>
    <message>
        <source>Not given</source>
        <translation>Não informado</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>Faz %1 anos</translation>
    </message>
    <message>
        <source>Birthdays of the Month</source>
        <translation>Aniversariantes do mês</translation>
    </message>
    <message>
        <source>%1 %2 · active members only</source>
        <translation>%1 de %2 · somente associados ativos</translation>
    </message>
    <message>
        <source>%1 %2 · active and inactive members</source>
        <translation>%1 de %2 · associados ativos e inativos</translation>
    </message>
    <message>
        <source>%1 associate</source>
        <translation>%1 associado</translation>
    </message>
    <message>
        <source>%1 associates</source>
        <translation>%1 associados</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Dia</translation>
    </message>
    <message>
        <source>Turns</source>
        <translation>Idade</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Age band</source>
        <translation>Faixa etária</translation>
    </message>
    <message>
        <source>%1 active</source>
        <translation>%1, ativos</translation>
    </message>
    <message>
        <source>%1 inactive</source>
        <translation>%1, inativos</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Ativos</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inativos</translation>
    </message>
    <message>
        <source>Members by Age Band and Gender</source>
        <translation>Associados por faixa etária e sexo</translation>
    </message>
    <message>
        <source>On %1</source>
        <translation>Em %1</translation>
    </message>
    <message>
        <source>New Registrations per Month</source>
        <translation>Novas inscrições por mês</translation>
    </message>
    <message>
        <source>Year %1</source>
        <translation>Ano %1</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mês</translation>
    </message>
    <message>
        <source>Registrations</source>
        <translation>Inscrições</translation>
    </message>
    <message>
        <source>Active members by age band</source>
        <translation>Associados ativos por faixa etária</translation>
    </message>
    <message>
        <source>New registrations in %1</source>
        <translation>Novas inscrições em %1</translation>
    </message>
    <message>
        <source>Reports - %1</source>
        <translation>Relatórios - %1</translation>
    </message>
    <message>
        <source>&amp;Month:</source>
        <translation>&amp;Mês:</translation>
    </message>
    <message>
        <source>&amp;Year:</source>
        <translation>&amp;Ano:</translation>
    </message>
    <message>
        <source>&amp;Active members only</source>
        <translation>Somente associados a&amp;tivos</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Imprimir…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Attendance per Activity</source>
        <translation>Frequência por atividade</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Atividade</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Turma</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Vagas</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Encontros</translation>
    </message>
    <message>
        <source>Presences</source>
        <translation>Presenças</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Participantes</translation>
    </message>
    <message>
        <source>Per session</source>
        <translation>Por encontro</translation>
    </message>
    <message>
        <source>Occupation (%)</source>
        <translation>Ocupação (%)</translation>
    </message>
    <message>
        <source>All classes</source>
        <translation>Todas as turmas</translation>
    </message>
    <message>
        <source>Members per Class</source>
        <translation>Associados por turma</translation>
    </message>
    <message>
        <source>Enrolled</source>
        <translation>Inscritos</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Em espera</translation>
    </message>
    <message>
        <source>Free places</source>
        <translation>Vagas livres</translation>
    </message>
    <message>
        <source>Waiting Lists</source>
        <translation>Listas de espera</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Ordem</translation>
    </message>
    <message>
        <source>Since</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>Participation of a Member</source>
        <translation>Participação de um associado</translation>
    </message>
    <message>
        <source>Matriculation %1 · %2</source>
        <translation>Matrícula %1 · %2</translation>
    </message>
    <message>
        <source>No member has the matriculation %1.</source>
        <translation>Nenhum associado tem a matrícula %1.</translation>
    </message>
    <message>
        <source>Sessions while enrolled</source>
        <translation>Encontros como inscrito</translation>
    </message>
    <message>
        <source>Rate (%)</source>
        <translation>Frequência (%)</translation>
    </message>
    <message>
        <source>Attendance by Age Band and Sex</source>
        <translation>Frequência por faixa etária e sexo</translation>
    </message>
    <message>
        <source>%1 · ages on %2</source>
        <translation>%1 · idades em %2</translation>
    </message>
    <message>
        <source>Members (%1)</source>
        <translation>Participantes (%1)</translation>
    </message>
    <message>
        <source>Presences (%1)</source>
        <translation>Presenças (%1)</translation>
    </message>
    <message>
        <source>Missing Data</source>
        <translation>Dados incompletos</translation>
    </message>
    <message>
        <source>Active members on %1</source>
        <translation>Associados ativos em %1</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Falta</translation>
    </message>
    <message>
        <source>birth date</source>
        <translation>data de nascimento</translation>
    </message>
    <message>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <source>address</source>
        <translation>endereço</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>telefone</translation>
    </message>
    <message>
        <source>enrolment in a class</source>
        <translation>inscrição em turma</translation>
    </message>
    <message>
        <source>Presences and members per class</source>
        <translation>Presenças e participantes por turma</translation>
    </message>
    <message>
        <source>Members present by age band</source>
        <translation>Participantes presentes por faixa etária</translation>
    </message>
    <message>
        <source>&amp;On:</source>
        <translation>&amp;Em:</translation>
    </message>
    <message>
        <source>M&amp;atriculation:</source>
        <translation>M&amp;atrícula:</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportar…</translation>
    </message>
    <message>
        <source>Export the Report To</source>
        <translation>Exportar o relatório para</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Register of Associates - version 1.0</source>
        <translation>Cadastro de Associados - versão 1.0</translation>
    </message>
    <message>
        <source>Valmora City Hall</source>
        <translation>Prefeitura Municipal de Valmora</translation>
    </message>
    <message>
        <source>SMAS - Municipal Social Assistance Department</source>
        <translation>SMAS - Secretaria Municipal de Assistência Social</translation>
    </message>
    <message>
        <source>2026 - Valmora IT Team</source>
        <translation>2026 - Equipe de TI de Valmora</translation>
    </message>
    <message>
        <source>Valmora Department of IT</source>
        <translation>Departamento de Tecnologia da Informação de Valmora</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Minutes without use before the program locks itself (0: never):</source>
        <translation>Minutos sem uso até o programa se bloquear (0: nunca):</translation>
    </message>
    <message>
        <source>Size of the text and windows:</source>
        <translation>Tamanho do texto e das janelas:</translation>
    </message>
    <message>
        <source>A new size shows the next time the program starts. Sizes too large for this screen are not offered.</source>
        <translation>O novo tamanho vale a partir do próximo início do programa. Tamanhos grandes demais para esta tela não são oferecidos.</translation>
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
        <source>&amp;Language of the program:</source>
        <translation>&amp;Idioma do programa:</translation>
    </message>
    <message>
        <source>A new language shows the next time the program starts.</source>
        <translation>O novo idioma vale a partir do próximo início do programa.</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>About the Program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>Click here to visit our website</source>
        <translation>Clique aqui para visitar o nosso site</translation>
    </message>
</context>
<context>
    <name>Kit</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Line breaks and invisible characters in the text were replaced by blanks or left out.</source>
        <translation>As quebras de linha e os caracteres invisíveis do texto foram trocados por espaços ou retirados.</translation>
    </message>
    <message>
        <source>This field holds at most %1 characters: the rest of the text was left out.</source>
        <translation>Este campo aceita no máximo %1 caracteres: o restante do texto foi descartado.</translation>
    </message>
    <message>
        <source>It is not a valid date: type it as day/month/year, for example 15/11/1950.</source>
        <translation>Não é uma data válida: digite-a como dia/mês/ano, por exemplo 15/11/1950.</translation>
    </message>
</context>
<context>
    <name>Backups</name>
    <message>
        <source>the disk is full</source>
        <translation>o disco está cheio</translation>
    </message>
    <message>
        <source>the folder cannot be written to</source>
        <translation>não é possível gravar na pasta</translation>
    </message>
    <message>
        <source>the disk could not be written to (a disk error, or the disk is full)</source>
        <translation>não foi possível gravar no disco (erro de disco, ou o disco está cheio)</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>o arquivo está danificado</translation>
    </message>
    <message>
        <source>another program keeps the register locked</source>
        <translation>outro programa mantém o cadastro bloqueado</translation>
    </message>
    <message>
        <source>its tables cannot be read</source>
        <translation>não é possível ler as suas tabelas</translation>
    </message>
    <message>
        <source>it has no table %1: it is not a register of this program</source>
        <translation>não tem a tabela %1: não é um cadastro deste programa</translation>
    </message>
    <message>
        <source>its table %1 has no column %2: it is not a register of this program</source>
        <translation>a sua tabela %1 não tem a coluna %2: não é um cadastro deste programa</translation>
    </message>
    <message>
        <source>it is not a database file</source>
        <translation>não é um arquivo de banco de dados</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>está danificado</translation>
    </message>
    <message>
        <source>SQLite finds:
%1</source>
        <translation>O SQLite encontrou:
%1</translation>
    </message>
    <message>
        <source>a file of that name is already there</source>
        <translation>já existe um arquivo com esse nome</translation>
    </message>
    <message>
        <source>the disk could not be written to</source>
        <translation>não foi possível gravar no disco</translation>
    </message>
    <message>
        <source>the copy did not pass its check: %1</source>
        <translation>a cópia não passou na verificação: %1</translation>
    </message>
    <message>
        <source>the copy could not be named</source>
        <translation>não foi possível dar nome à cópia</translation>
    </message>
    <message>
        <source>the file is not there</source>
        <translation>o arquivo não está lá</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation>não é possível abri-lo (%1)</translation>
    </message>
    <message>
        <source>the register is not open</source>
        <translation>o cadastro não está aberto</translation>
    </message>
    <message>
        <source>the folder %1 could not be made (%2)</source>
        <translation>não foi possível criar a pasta %1 (%2)</translation>
    </message>
    <message>
        <source>the users of the register as it is now cannot be read (%1)</source>
        <translation>não é possível ler os usuários do cadastro como está agora (%1)</translation>
    </message>
    <message>
        <source>the backup cannot be opened (%1)</source>
        <translation>não é possível abrir a cópia (%1)</translation>
    </message>
    <message>
        <source>the backup&apos;s users cannot be read</source>
        <translation>não é possível ler os usuários da cópia</translation>
    </message>
    <message>
        <source>the backup holds no users, so nobody could log in to the register</source>
        <translation>a cópia não tem usuários, e ninguém conseguiria entrar no cadastro</translation>
    </message>
    <message>
        <source>the register could not be opened again</source>
        <translation>não foi possível abrir o cadastro de novo</translation>
    </message>
    <message>
        <source>the register cannot be read (%1)</source>
        <translation>não é possível ler o cadastro (%1)</translation>
    </message>
    <message>
        <source>the register and the backup cannot be compared</source>
        <translation>não é possível comparar o cadastro com a cópia</translation>
    </message>
    <message>
        <source>the backup did not pass its check: %1</source>
        <translation>a cópia não passou na verificação: %1</translation>
    </message>
    <message>
        <source>the register as it is now could not be backed up first (%1)</source>
        <translation>não foi possível fazer antes uma cópia do cadastro como está agora (%1)</translation>
    </message>
    <message>
        <source>a file named %1 is already there</source>
        <translation>já existe um arquivo chamado %1</translation>
    </message>
    <message>
        <source>the damaged register could not be set aside (%1)</source>
        <translation>não foi possível pôr de lado o cadastro danificado (%1)</translation>
    </message>
    <message>
        <source>the backup could not be put in place (%1)</source>
        <translation>não foi possível pôr a cópia no lugar (%1)</translation>
    </message>
    <message>
        <source>it is not there, and a damaged register set aside is beside its place</source>
        <translation>ele não está lá, e um cadastro danificado posto de lado está ao lado do seu lugar</translation>
    </message>
    <message>
        <source>%1, %2 and %3</source>
        <translation>%1, %2 e %3</translation>
    </message>
    <message>
        <source>%1 associate</source>
        <translation>%1 associado</translation>
    </message>
    <message>
        <source>%1 associates</source>
        <translation>%1 associados</translation>
    </message>
    <message>
        <source>%1 activity</source>
        <translation>%1 atividade</translation>
    </message>
    <message>
        <source>%1 activities</source>
        <translation>%1 atividades</translation>
    </message>
    <message>
        <source>%1 user</source>
        <translation>%1 usuário</translation>
    </message>
    <message>
        <source>%1 users</source>
        <translation>%1 usuários</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 e %2</translation>
    </message>
    <message>
        <source>What was entered since that backup could not be counted: %1. Whatever was entered, changed or removed since then will be as it was in the backup.</source>
        <translation>Não foi possível contar o que foi registrado desde essa cópia: %1. Tudo o que foi incluído, alterado ou excluído desde então ficará como estava na cópia.</translation>
    </message>
    <message>
        <source>No associate and no activity was entered, changed or removed since that backup.</source>
        <translation>Desde essa cópia, não houve inclusão, alteração nem exclusão de associados ou de atividades.</translation>
    </message>
    <message>
        <source>Since that backup, %1: putting it back takes what was added or changed since then out of the register, and brings back what was removed. The register was last changed on %2 (the time its file was last written).</source>
        <translation>Desde essa cópia, %1: restaurá-la retira do cadastro o que foi incluído ou alterado desde então, e traz de volta o que foi excluído. A última alteração do cadastro foi em %2 (a hora da última gravação do seu arquivo).</translation>
    </message>
    <message>
        <source>The users stay as they are now, with their passwords (%1 since that backup).</source>
        <translation>Os usuários ficam como estão agora, com as suas senhas (%1 desde essa cópia).</translation>
    </message>
    <message>
        <source>The users stay as they are now, with their passwords.</source>
        <translation>Os usuários ficam como estão agora, com as suas senhas.</translation>
    </message>
    <message>
        <source>the check made at every start found damage in it</source>
        <translation>a verificação feita a cada início encontrou danos nele</translation>
    </message>
    <message>
        <source>it was found damaged while the program was using it</source>
        <translation>foi encontrado danificado enquanto o programa o usava</translation>
    </message>
    <message>
        <source>Type your password, %1:</source>
        <translation>Informe a sua senha, %1:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Restore a Backup From</source>
        <translation>Restaurar a cópia de segurança do arquivo</translation>
    </message>
    <message>
        <source>Register backups (*.Sqlite);;All files (*)</source>
        <translation>Cópias do cadastro (*.Sqlite);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>There is no backup in %1 yet. Choose Another file… to put back a backup saved elsewhere.</source>
        <translation>Ainda não há cópia em %1. Escolha Outro arquivo… para restaurar uma cópia guardada em outro lugar.</translation>
    </message>
    <message>
        <source>Choose the backup to put back. The register as it is now is backed up first, so nothing is lost.</source>
        <translation>Escolha a cópia a restaurar. Antes, é feita uma cópia do cadastro como está agora, para que nada se perca.</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Data e hora</translation>
    </message>
    <message>
        <source>Associates</source>
        <translation>Associados</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Atividades</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Usuários</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>&amp;Another file…</source>
        <translation>&amp;Outro arquivo…</translation>
    </message>
    <message>
        <source>Looking for a backup in good order…</source>
        <translation>Procurando uma cópia em bom estado…</translation>
    </message>
    <message>
        <source>The program did not end properly last time: checking the register…</source>
        <translation>O programa não foi encerrado corretamente da última vez: verificando o cadastro…</translation>
    </message>
    <message>
        <source>Checking the register…</source>
        <translation>Verificando o cadastro…</translation>
    </message>
    <message>
        <source>Putting the backup back…</source>
        <translation>Restaurando a cópia…</translation>
    </message>
    <message>
        <source>Backing up the register (the first backup of the day)…</source>
        <translation>Fazendo a cópia do cadastro (a primeira cópia do dia)…</translation>
    </message>
    <message>
        <source>Backing up the register…</source>
        <translation>Fazendo a cópia do cadastro…</translation>
    </message>
    <message>
        <source>Back Up the Register To</source>
        <translation>Fazer a cópia do cadastro em</translation>
    </message>
    <message>
        <source>Register backups (*.Sqlite)</source>
        <translation>Cópias do cadastro (*.Sqlite)</translation>
    </message>
    <message>
        <source>Checking the backup…</source>
        <translation>Verificando a cópia…</translation>
    </message>
    <message>
        <source>Comparing the register with the backup…</source>
        <translation>Comparando o cadastro com a cópia…</translation>
    </message>
    <message>
        <source>The register will be replaced by the backup of %1 (%2).</source>
        <translation>O cadastro será substituído pela cópia de %1 (%2).</translation>
    </message>
    <message>
        <source>The register as it is now is first kept as a backup in %1, where this list shows it.</source>
        <translation>Antes, o cadastro como está agora é guardado como cópia em %1, onde esta lista o mostra.</translation>
    </message>
    <message>
        <source>Choose the copy&apos;s passphrase (at least 8 characters) and type it twice. Keep it apart from the copy: without it the copy cannot be put back, and nobody can recover it.</source>
        <translation>Escolha a senha da cópia (no mínimo 8 caracteres) e digite-a duas vezes. Guarde-a separada da cópia: sem ela, a cópia não pode ser restaurada, e ninguém consegue recuperá-la.</translation>
    </message>
    <message>
        <source>This backup is encrypted. Type its passphrase:</source>
        <translation>Esta cópia está criptografada. Informe a senha da cópia:</translation>
    </message>
    <message>
        <source>Passphrase:</source>
        <translation>Senha da cópia:</translation>
    </message>
    <message>
        <source>Type it again:</source>
        <translation>Repita a senha:</translation>
    </message>
    <message>
        <source>Decrypting the backup…</source>
        <translation>Descriptografando a cópia…</translation>
    </message>
    <message>
        <source>Register backups (*.Sqlite *.Sqlite.enc);;All files (*)</source>
        <translation>Cópias do cadastro (*.Sqlite *.Sqlite.enc);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>the file could not be read (%1)</source>
        <translation>o arquivo não pôde ser lido (%1)</translation>
    </message>
    <message>
        <source>the file could not be written (%1)</source>
        <translation>o arquivo não pôde ser gravado (%1)</translation>
    </message>
    <message>
        <source>the roles of the users of the register as it is now cannot be read</source>
        <translation>os perfis dos usuários do cadastro atual não podem ser lidos</translation>
    </message>
    <message>
        <source>the backup was put back, but the roles of the users could not be: an administrator must give them again</source>
        <translation>a cópia foi restaurada, mas os perfis dos usuários não: um administrador deve atribuí-los novamente</translation>
    </message>
    <message>
        <source>the audit trail of the register as it is now cannot be read</source>
        <translation>a trilha de auditoria do cadastro atual não pode ser lida</translation>
    </message>
    <message>
        <source>the backup was put back, but the audit trail of the register could not be kept whole</source>
        <translation>a cópia foi restaurada, mas a trilha de auditoria do cadastro não pôde ser mantida inteira</translation>
    </message>
    <message>
        <source>rows of its table %1 name records that are no longer there</source>
        <translation>linhas da tabela %1 se referem a registros que não existem mais</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--lang needs the language after it: pt_BR or en.</source>
        <translation>--lang precisa do idioma depois dele: pt_BR ou en.</translation>
    </message>
    <message>
        <source>--register needs the register after it: sqlite:FILE, a postgresql:// address or a service name.</source>
        <translation>--register precisa do cadastro depois dele: sqlite:ARQUIVO, um endereço postgresql:// ou o nome de um serviço.</translation>
    </message>
    <message>
        <source>--move-register needs the register file and the database server after it.</source>
        <translation>--move-register precisa do arquivo do cadastro e do servidor de banco de dados depois dele.</translation>
    </message>
    <message>
        <source>Register of Associates needs a graphical display: none was found (DISPLAY is not set).</source>
        <translation>O Cadastro de Associados precisa de uma tela gráfica: nenhuma foi encontrada (DISPLAY não está definido).</translation>
    </message>
    <message>
        <source>There is no register file %1.</source>
        <translation>Não existe o arquivo de cadastro %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no database server (a postgresql:// address, key=value settings or a service name).</source>
        <translation>&quot;%1&quot; não indica nenhum servidor de banco de dados (um endereço postgresql://, ajustes chave=valor ou o nome de um serviço).</translation>
    </message>
    <message>
        <source>Give no password on the command line: keep it in the password file (~/.pgpass) or be asked for it.</source>
        <translation>Não informe senha na linha de comando: guarde-a no arquivo de senhas (~/.pgpass) ou aguarde o pedido da senha.</translation>
    </message>
    <message>
        <source>Password of the database user (%1): </source>
        <translation>Senha do usuário do banco de dados (%1): </translation>
    </message>
    <message>
        <source>Moving %1 to %2…</source>
        <translation>Levando %1 para %2…</translation>
    </message>
    <message>
        <source>The register was moved; the counts agree.</source>
        <translation>O cadastro foi levado; as contagens conferem.</translation>
    </message>
</context>
<context>
    <name>Server</name>
    <message>
        <source>no answer</source>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>um número</translation>
    </message>
    <message>
        <source>a date</source>
        <translation>uma data</translation>
    </message>
    <message>
        <source>a yes or no</source>
        <translation>um sim ou não</translation>
    </message>
    <message>
        <source>record %1 %2 of table %3 holds &quot;%4&quot; in %5, which is not %6 the database server can keep</source>
        <translation>o registro %1 %2 da tabela %3 contém &quot;%4&quot; em %5, que não é %6 que o servidor de banco de dados possa guardar</translation>
    </message>
    <message>
        <source>The move needs the register file and a connection to the database server.</source>
        <translation>A transferência precisa do arquivo do cadastro e de uma conexão com o servidor de banco de dados.</translation>
    </message>
    <message>
        <source>The register file could not be read (table %1): %2. Nothing was changed.</source>
        <translation>Não foi possível ler o arquivo do cadastro (tabela %1): %2. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The register cannot be moved as it is: %1. Correct it in the register and move it again. Nothing was changed.</source>
        <translation>O cadastro não pode ser levado como está: %1. Corrija-o no cadastro e leve-o de novo. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The database server could not be asked about its tables: %1. Nothing was changed.</source>
        <translation>Não foi possível consultar o servidor de banco de dados sobre as suas tabelas: %1. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The database server could not be read: %1. Nothing was changed.</source>
        <translation>Não foi possível ler o servidor de banco de dados: %1. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The database on the server already holds a register (%1 row in its table %2): a register is moved into an empty database only. Nothing was changed.</source>
        <translation>O banco de dados do servidor já contém um cadastro (%1 linha na sua tabela %2): um cadastro só é levado para um banco de dados vazio. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The database on the server already holds a register (%1 rows in its table %2): a register is moved into an empty database only. Nothing was changed.</source>
        <translation>O banco de dados do servidor já contém um cadastro (%1 linhas na sua tabela %2): um cadastro só é levado para um banco de dados vazio. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The register could not be copied to the database server: %1. Nothing was kept on the server; the register file is as it was.</source>
        <translation>Não foi possível copiar o cadastro para o servidor de banco de dados: %1. Nada foi mantido no servidor; o arquivo do cadastro está como estava.</translation>
    </message>
    <message>
        <source>The register file could not be read (table %1): %2. Nothing was kept on the server.</source>
        <translation>Não foi possível ler o arquivo do cadastro (tabela %1): %2. Nada foi mantido no servidor.</translation>
    </message>
    <message>
        <source>The rows of table %1 on the server (%2) are not those of the file (%3). Nothing was kept on the server.</source>
        <translation>As linhas da tabela %1 no servidor (%2) não são as do arquivo (%3). Nada foi mantido no servidor.</translation>
    </message>
    <message>
        <source>%1: %2 rows in the file, %3 on the server</source>
        <translation>%1: %2 linhas no arquivo, %3 no servidor</translation>
    </message>
    <message>
        <source>The database on the server to copy the register into (it must hold no register yet):
a postgresql:// address, or the name of a service of the service file.</source>
        <translation>O banco de dados do servidor para onde copiar o cadastro (ele ainda não pode conter cadastro):
um endereço postgresql://, ou o nome de um serviço do arquivo de serviços.</translation>
    </message>
    <message>
        <source>Copying the register to the server…</source>
        <translation>Copiando o cadastro para o servidor…</translation>
    </message>
</context>
<context>
    <name>Backups.Associate</name>
    <message>
        <source>%1 associate was added</source>
        <translation>%1 associado foi incluído</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluído</translation>
    </message>
    <message>
        <source>%1 associate was changed</source>
        <translation>%1 associado foi alterado</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alterado</translation>
    </message>
    <message>
        <source>%1 associate was removed</source>
        <translation>%1 associado foi excluído</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluído</translation>
    </message>
</context>
<context>
    <name>Backups.Associates</name>
    <message>
        <source>%1 associates were added</source>
        <translation>%1 associados foram incluídos</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluídos</translation>
    </message>
    <message>
        <source>%1 associates were changed</source>
        <translation>%1 associados foram alterados</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alterados</translation>
    </message>
    <message>
        <source>%1 associates were removed</source>
        <translation>%1 associados foram excluídos</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluídos</translation>
    </message>
</context>
<context>
    <name>Backups.Activity</name>
    <message>
        <source>%1 activity was added</source>
        <translation>%1 atividade foi incluída</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluída</translation>
    </message>
    <message>
        <source>%1 activity was changed</source>
        <translation>%1 atividade foi alterada</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alterada</translation>
    </message>
    <message>
        <source>%1 activity was removed</source>
        <translation>%1 atividade foi excluída</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluída</translation>
    </message>
</context>
<context>
    <name>Backups.Activities</name>
    <message>
        <source>%1 activities were added</source>
        <translation>%1 atividades foram incluídas</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluídas</translation>
    </message>
    <message>
        <source>%1 activities were changed</source>
        <translation>%1 atividades foram alteradas</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alteradas</translation>
    </message>
    <message>
        <source>%1 activities were removed</source>
        <translation>%1 atividades foram excluídas</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluídas</translation>
    </message>
</context>
<context>
    <name>Backups.User</name>
    <message>
        <source>%1 user was added</source>
        <translation>%1 usuário foi incluído</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluído</translation>
    </message>
    <message>
        <source>%1 user was changed</source>
        <translation>%1 usuário foi alterado</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alterado</translation>
    </message>
    <message>
        <source>%1 user was removed</source>
        <translation>%1 usuário foi excluído</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluído</translation>
    </message>
</context>
<context>
    <name>Backups.Users</name>
    <message>
        <source>%1 users were added</source>
        <translation>%1 usuários foram incluídos</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 incluídos</translation>
    </message>
    <message>
        <source>%1 users were changed</source>
        <translation>%1 usuários foram alterados</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 alterados</translation>
    </message>
    <message>
        <source>%1 users were removed</source>
        <translation>%1 usuários foram excluídos</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 excluídos</translation>
    </message>
</context>
<context>
    <name>ErrorLog</name>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>fatal signal</source>
        <translation>sinal fatal</translation>
    </message>
    <message>
        <source>Call chain</source>
        <translation>Sequência de chamadas</translation>
    </message>
</context>
<context>
    <name>Audit</name>
    <message>
        <source>changed</source>
        <translation>alterada</translation>
    </message>
    <message>
        <source>%1 rows to %2</source>
        <translation>%1 linhas para %2</translation>
    </message>
    <message>
        <source>When it was done</source>
        <translation>Quando foi feito</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuário</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Ação</translation>
    </message>
    <message>
        <source>Record (an associate&apos;s registration number, a user&apos;s name)</source>
        <translation>Registro (a matrícula de um associado, o nome de um usuário)</translation>
    </message>
    <message>
        <source>Details (a name, a value)</source>
        <translation>Detalhes (um nome, um valor)</translation>
    </message>
    <message>
        <source>Audit Trail</source>
        <translation>Trilha de Auditoria</translation>
    </message>
    <message>
        <source>Look the trail up by:</source>
        <translation>Consultar a trilha por:</translation>
    </message>
    <message>
        <source>%1 rows to %2, sensitive data included</source>
        <translation>%1 linhas para %2, com dados sensíveis</translation>
    </message>
    <message>
        <source>sensitive data included</source>
        <translation>com dados sensíveis</translation>
    </message>
    <message>
        <source>everything held on this person</source>
        <translation>todos os dados pessoais do titular</translation>
    </message>
    <message>
        <source>%1: %2 rows to %3</source>
        <translation>%1: %2 linhas para %3</translation>
    </message>
</context>
<context>
    <name>Classes</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>%1 (no limit)</source>
        <translation>%1 (sem limite)</translation>
    </message>
    <message>
        <source>%1, %2 of %3 sessions (%4 %)</source>
        <translation>%1, %2 de %3 encontros (%4 %)</translation>
    </message>
    <message>
        <source>Attendance: %1.</source>
        <translation>Frequência: %1.</translation>
    </message>
    <message>
        <source>Enrolled today: %1</source>
        <translation>Inscritos hoje: %1</translation>
    </message>
</context>
<context>
    <name>Attendance</name>
    <message>
        <source>Class: %1; Date: %2; Presences: %3 of %4</source>
        <translation>Turma: %1; Data: %2; Presenças: %3 de %4</translation>
    </message>
    <message>
        <source>The class does not meet on this day of the week. The sheet can still be saved (a trip, an extra session).</source>
        <translation>A turma não tem encontro neste dia da semana. A folha pode ser gravada mesmo assim (um passeio, um encontro extra).</translation>
    </message>
    <message>
        <source>This day is outside the class&apos;s period. The sheet can still be saved (a trip, an extra session).</source>
        <translation>Este dia está fora do período da turma. A folha pode ser gravada mesmo assim (um passeio, um encontro extra).</translation>
    </message>
    <message>
        <source>This day is still to come: its sign-in sheet can be printed, and the presences saved on the day.</source>
        <translation>Este dia ainda não chegou: a folha de presença pode ser impressa, e as presenças gravadas no dia.</translation>
    </message>
    <message>
        <source>Sign-in sheet of %1</source>
        <translation>Folha de presença de %1</translation>
    </message>
    <message>
        <source>Presences - %1</source>
        <translation>Presenças - %1</translation>
    </message>
    <message>
        <source>Matriculation</source>
        <translation>Matrícula</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>Presente</translation>
    </message>
    <message>
        <source>&amp;All present</source>
        <translation>&amp;Todos presentes</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Nenhum</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Gravar</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Imprimir…</translation>
    </message>
    <message>
        <source>&amp;Month&apos;s sheet…</source>
        <translation>Folha do &amp;mês…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>%1 present of %2</source>
        <translation>Presentes: %1 de %2</translation>
    </message>
    <message>
        <source>Saved: %1 present of %2.</source>
        <translation>Gravado. Presentes: %1 de %2.</translation>
    </message>
    <message>
        <source>Presences</source>
        <translation>Presenças</translation>
    </message>
    <message>
        <source>&amp;Class:</source>
        <translation>&amp;Turma:</translation>
    </message>
    <message>
        <source>&amp;Date:</source>
        <translation>&amp;Data:</translation>
    </message>
    <message>
        <source>The day of the session, as day/month/year</source>
        <translation>O dia do encontro, como dia/mês/ano</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Open the sheet</source>
        <translation>&amp;Abrir a folha</translation>
    </message>
</context>
<context>
    <name>SignIn</name>
    <message>
        <source>Sign-in sheet</source>
        <translation>Folha de presença</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Assinatura</translation>
    </message>
    <message>
        <source>Month: %1 %2</source>
        <translation>Mês: %1 de %2</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Frequência</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Encontros</translation>
    </message>
    <message>
        <source>Presences</source>
        <translation>Presenças</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Percentual</translation>
    </message>
</context>
</TS>
