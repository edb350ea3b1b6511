<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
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
