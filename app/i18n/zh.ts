<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>Hint_to_end_live</source>
        <translation>确定要离开直播吗？</translation>
    </message>
    <message>
        <source>This client-side login ID and the web login ID are not consistent and cannot be attened, please relogin.</source>
        <translation>此账号无法上课，请重新登录</translation>
    </message>
    <message>
        <source>switch company</source>
        <translation>切换学校</translation>
    </message>
    <message>
        <source>Please switch this client-side login ID to keep consistent with the web login ID</source>
        <translation>请切换登录帐号，与浏览器登录帐号保持一致</translation>
    </message>
    <message>
        <source>Failed to update, please download the latest version</source>
        <translation>更新异常，请从官网下载最新版本安装</translation>
    </message>
    <message>
        <source>Forced logoff due to account login elsewhere. Sure to log in again?</source>
        <translation>你的帐号在其他地方登录，你被迫下线，是否重新登录？</translation>
    </message>
    <message>
        <source>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</source>
        <translation>发现您的账号正在其他终端进行直播，登录后会中断直播，是否继续登录?</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</source>
        <translation>您的账号因%2，已被平台禁止使用，到%1解封。</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</source>
        <translation>您的账号因%1，已被平台永久封号。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>温馨提示</translation>
    </message>
</context>
<context>
    <name>KsWebCombinationWidget</name>
    <message>
        <source>加载中...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>加载失败，</source>
        <translation>加载失败，</translation>
    </message>
    <message>
        <source>刷新重试</source>
        <translation>刷新重试</translation>
    </message>
</context>
<context>
    <name>KsWebEnginePage</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>PlatformLineEditBase</name>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
</TS>
