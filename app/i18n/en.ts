<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Hint_to_end_live</source>
        <translation>Are you sure to leave the broadcast?</translation>
    </message>
    <message>
        <source>This client-side login ID and the web login ID are not consistent and cannot be attened, please relogin.</source>
        <translation>This account is not available for class, please login again</translation>
    </message>
    <message>
        <source>switch company</source>
        <translation>switch school</translation>
    </message>
    <message>
        <source>Please switch this client-side login ID to keep consistent with the web login ID</source>
        <translation>Please switch this client-side login ID to keep consistent with the web login ID</translation>
    </message>
    <message>
        <source>Failed to update, please download the latest version</source>
        <translation>Failed to update, please download the latest version</translation>
    </message>
    <message>
        <source>Forced logoff due to account login elsewhere. Sure to log in again?</source>
        <translation>Forced logoff due to account login elsewhere. Sure to log in again?</translation>
    </message>
    <message>
        <source>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</source>
        <translation>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</source>
        <translation>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</source>
        <translation>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>tips</translation>
    </message>
</context>
<context>
    <name>KsWebCombinationWidget</name>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>加载失败，</source>
        <translation>Load failed, </translation>
    </message>
    <message>
        <source>刷新重试</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>KsWebEnginePage</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>PlatformLineEditBase</name>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
</context>
</TS>
