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
</context>
</TS>
