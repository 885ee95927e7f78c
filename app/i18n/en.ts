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
<context>
    <name>FormLogin</name>
    <message>
        <source>Net work Error</source>
        <translation>Net work Error</translation>
    </message>
    <message>
        <source>Form</source>
        <translation></translation>
    </message>
    <message>
        <source>Your ks is too old, please check authority for write in ks installation path, or retry by downloading new ks.</source>
        <translation>Kestal version is old! You can check your read-write access to Kestal installation path or download the latest Kestal.</translation>
    </message>
    <message>
        <source>IP address blocked. Please contact customer service.</source>
        <translation>IP address blocked. Please contact customer service.</translation>
    </message>
    <message>
        <source>MAC address blocked. Please contact customer service.</source>
        <translation>MAC address blocked. Please contact customer service.</translation>
    </message>
    <message>
        <source>This Kestal ID doesn't exist. Please check your spelling.</source>
        <translation>This Kestal ID doesn't exist. Please check your spelling.</translation>
    </message>
    <message>
        <source>You haven't login for a long time, please re-enter your username and password again</source>
        <translation>You haven't login for a long time, please re-enter your username and password again</translation>
    </message>
    <message>
        <source>Your internet connection is unstable. Login timeout. Please try later.</source>
        <translation>Your internet connection is unstable. Login timeout. Please try later.</translation>
    </message>
    <message>
        <source>User name or password is incorrect. Please check your spelling.</source>
        <translation>User name or password is incorrect. Please check your spelling.</translation>
    </message>
    <message>
        <source>Your device ID is limited.</source>
        <translation>Your device ID is limited.</translation>
    </message>
    <message>
        <source>Server is full, please try again later</source>
        <translation>Server is full, please try again later</translation>
    </message>
    <message>
        <source>Login failed for network error. Please try later.</source>
        <translation>Login failed for network error. Please try later.</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</source>
        <translation>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</source>
        <translation>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>LoginH5</name>
    <message>
        <source>open pic</source>
        <translation>Open pictures</translation>
    </message>
    <message>
        <source>Photo size should be less than 512KB</source>
        <translation>Photo size should be less than 512KB</translation>
    </message>
    <message>
        <source>Upload avatar failed, please try again</source>
        <translation>Upload avatar failed, please try again</translation>
    </message>
    <message>
        <source>Kestal</source>
        <translation>Kestal</translation>
    </message>
    <message>
        <source>Kestal ID %1 is already logged in,please try another one.</source>
        <translation>Kestal ID %1 is already logged in,please try another one.</translation>
    </message>
    <message>
        <source>A maximum of 5 users can login on one machine.</source>
        <translation>A maximum of 5 users can login on one machine.</translation>
    </message>
    <message>
        <source>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</source>
        <translation>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>LoginNetSetting</name>
    <message>
        <source>Form</source>
        <translation></translation>
    </message>
    <message>
        <source>Connecting type:</source>
        <translation>Connecting type:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Addr:</source>
        <translation>Addr:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>UserName:</source>
        <translation>UserName:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>Domain:</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Do not use proxy</source>
        <translation>Do not use proxy</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP proxy</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>SOCKS5 proxy</translation>
    </message>
    <message>
        <source>Can't connect to proxy server.</source>
        <translation>Can't connect to proxy server.</translation>
    </message>
    <message>
        <source>Successfully connected to proxy server.</source>
        <translation>Successfully connected to proxy server.</translation>
    </message>
</context>
<context>
    <name>FormCompanyItem</name>
    <message>
        <source>进入学校</source>
        <translation>Join to School</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>my school</source>
        <translation>my school</translation>
    </message>
</context>
<context>
    <name>FormChooseCompany</name>
    <message>
        <source>我的学校</source>
        <translation>My School</translation>
    </message>
    <message>
        <source>你已加入%1个学校</source>
        <translation>You have joined in %1 schools</translation>
    </message>
    <message>
        <source>加入新学校</source>
        <translation>Join the New School</translation>
    </message>
</context>
<context>
    <name>FormBindCompany</name>
    <message>
        <source>加入新学校</source>
        <translation>Join the New School</translation>
    </message>
    <message>
        <source>请输入正确的学校授权码</source>
        <translation>Please enter correct code</translation>
    </message>
    <message>
        <source>请输入真实姓名</source>
        <translation>Please enter you true name</translation>
    </message>
    <message>
        <source>进入学校</source>
        <translation>Join to School</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>Network Error</translation>
    </message>
</context>
<context>
    <name>FormChangeCompany</name>
    <message>
        <source>Network error. Please try later.</source>
        <translation>Network error. Please try later.</translation>
    </message>
    <message>
        <source>switch school</source>
        <translation>switch school</translation>
    </message>
    <message>
        <source>Are you sure stop current broadcast then swicth to %1</source>
        <translation>Are you sure stop current broadcast then swicth to %1</translation>
    </message>
    <message>
        <source>Are you sure swicth to %1</source>
        <translation>Are you sure swicth to %1</translation>
    </message>
</context>
<context>
    <name>FormFinishLearn</name>
    <message>
        <source>你已完成</source>
        <translation>You have studied</translation>
    </message>
    <message>
        <source>的学习</source>
        <translation></translation>
    </message>
    <message>
        <source>进入其他学校</source>
        <translation>Access to Ohter School</translation>
    </message>
</context>
</TS>
