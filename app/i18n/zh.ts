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
<context>
    <name>FormLogin</name>
    <message>
        <source>Net work Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Form</source>
        <translation></translation>
    </message>
    <message>
        <source>Your ks is too old, please check authority for write in ks installation path, or retry by downloading new ks.</source>
        <translation>客户端版本过旧，请检查安装目录的写入权限，或下载最新版本。</translation>
    </message>
    <message>
        <source>IP address blocked. Please contact customer service.</source>
        <translation>IP 地址已被封禁，请联系客服。</translation>
    </message>
    <message>
        <source>MAC address blocked. Please contact customer service.</source>
        <translation>MAC 地址已被封禁，请联系客服。</translation>
    </message>
    <message>
        <source>This Kestal ID doesn't exist. Please check your spelling.</source>
        <translation>该账号不存在，请检查拼写。</translation>
    </message>
    <message>
        <source>You haven't login for a long time, please re-enter your username and password again</source>
        <translation>您已很久未登录，请重新输入用户名和密码</translation>
    </message>
    <message>
        <source>Your internet connection is unstable. Login timeout. Please try later.</source>
        <translation>网络连接不稳定，登录超时，请稍后再试。</translation>
    </message>
    <message>
        <source>User name or password is incorrect. Please check your spelling.</source>
        <translation>用户名或密码错误，请检查拼写。</translation>
    </message>
    <message>
        <source>Your device ID is limited.</source>
        <translation>您的设备已被限制。</translation>
    </message>
    <message>
        <source>Server is full, please try again later</source>
        <translation>服务器已满，请稍后再试</translation>
    </message>
    <message>
        <source>Login failed for network error. Please try later.</source>
        <translation>网络错误，登录失败，请稍后再试。</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been blocked until %1 due to &quot;%2&quot;.</source>
        <translation>很抱歉，您的账号因“%2”被封禁至 %1。</translation>
    </message>
    <message>
        <source>We are sorry to inform you that your account has been permanently blocked due to &quot;%1&quot;.</source>
        <translation>很抱歉，您的账号因“%1”被永久封禁。</translation>
    </message>
</context>
<context>
    <name>LoginH5</name>
    <message>
        <source>open pic</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>Photo size should be less than 512KB</source>
        <translation>图片大小应小于 512KB</translation>
    </message>
    <message>
        <source>Upload avatar failed, please try again</source>
        <translation>头像上传失败，请重试</translation>
    </message>
    <message>
        <source>Kestal</source>
        <translation>Kestal</translation>
    </message>
    <message>
        <source>Kestal ID %1 is already logged in,please try another one.</source>
        <translation>账号 %1 已登录，请换一个账号。</translation>
    </message>
    <message>
        <source>A maximum of 5 users can login on one machine.</source>
        <translation>一台电脑最多可登录 5 个用户。</translation>
    </message>
    <message>
        <source>It is found that your account is broadcasting on the other terminal. If you log in, that broadcast will be interrupted. Do you want to continue logging in?</source>
        <translation>您的账号正在其他终端直播，继续登录将中断该直播。是否继续登录？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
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
        <translation>连接方式：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Addr:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>UserName:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>域：</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Do not use proxy</source>
        <translation>不使用代理</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP 代理</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>SOCKS5 代理</translation>
    </message>
    <message>
        <source>Can't connect to proxy server.</source>
        <translation>无法连接到代理服务器。</translation>
    </message>
    <message>
        <source>Successfully connected to proxy server.</source>
        <translation>已成功连接到代理服务器。</translation>
    </message>
</context>
<context>
    <name>FormCompanyItem</name>
    <message>
        <source>进入学校</source>
        <translation>进入学校</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>my school</source>
        <translation>当前学校</translation>
    </message>
</context>
<context>
    <name>FormChooseCompany</name>
    <message>
        <source>我的学校</source>
        <translation>当前学校</translation>
    </message>
    <message>
        <source>你已加入%1个学校</source>
        <translation>你已加入%1个学校</translation>
    </message>
    <message>
        <source>加入新学校</source>
        <translation>加入新学校</translation>
    </message>
</context>
<context>
    <name>FormBindCompany</name>
    <message>
        <source>加入新学校</source>
        <translation>加入新学校</translation>
    </message>
    <message>
        <source>请输入正确的学校授权码</source>
        <translation>请输入正确的学校授权码</translation>
    </message>
    <message>
        <source>请输入真实姓名</source>
        <translation>请输入真实姓名</translation>
    </message>
    <message>
        <source>进入学校</source>
        <translation>进入学校</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
</context>
<context>
    <name>FormChangeCompany</name>
    <message>
        <source>Network error. Please try later.</source>
        <translation>网络错误，稍候再试。</translation>
    </message>
    <message>
        <source>switch school</source>
        <translation>切换学校</translation>
    </message>
    <message>
        <source>Are you sure stop current broadcast then swicth to %1</source>
        <translation>确定结束当前直播，然后切换到 %1</translation>
    </message>
    <message>
        <source>Are you sure swicth to %1</source>
        <translation>确定进入 %1</translation>
    </message>
</context>
<context>
    <name>FormFinishLearn</name>
    <message>
        <source>你已完成</source>
        <translation>你已完成</translation>
    </message>
    <message>
        <source>的学习</source>
        <translation>的学习</translation>
    </message>
    <message>
        <source>进入其他学校</source>
        <translation>进入其他学校</translation>
    </message>
</context>
</TS>
