/*
 * Keeps two fixed domain tables as function-local statics and hands them out by const reference,
 * so callers share one list and must copy it before adding entries of their own.
 */
#include "services/xray_domain_lists.h"

namespace marvu {

// Entries are plain host names without a scheme, wildcard or matcher prefix, so any form a routing
// rule needs is added by the code that reads the list. An entry may be a single host:
// adservice.google.com is named, google.com is not.
const QStringList &enhancedBlockDomains()
{
    // Built once, on the first call; C++ makes this initialisation thread-safe, and being local it
    // does not depend on the construction order of globals elsewhere.
    static const QStringList domains = {
        QStringLiteral("doubleclick.net"),
        QStringLiteral("googleadservices.com"),
        QStringLiteral("googlesyndication.com"),
        QStringLiteral("google-analytics.com"),
        QStringLiteral("adservice.google.com"),
        QStringLiteral("app-measurement.com"),
        QStringLiteral("scorecardresearch.com"),
        QStringLiteral("adnxs.com"),
        QStringLiteral("criteo.com"),
        QStringLiteral("taboola.com"),
        QStringLiteral("outbrain.com"),
        QStringLiteral("amazon-adsystem.com"),
    };
    // The reference stays valid until static destruction at program exit.
    return domains;
}

// Some entries, such as qpic.cn and 12306.cn, already end in .cn and overlap with that pattern;
// names such as baidu.com or ele.me would be missed by it and have to be listed.
const QStringList &mainlandDomains()
{
    // 24 rows of three names and one last name make the 73 that the header states; keep that
    // number in step when an entry is added or removed.
    static const QStringList domains = {
        QStringLiteral("baidu.com"),       QStringLiteral("bdstatic.com"),    QStringLiteral("bdimg.com"),
        QStringLiteral("qq.com"),          QStringLiteral("gtimg.com"),       QStringLiteral("qpic.cn"),
        QStringLiteral("weixin.com"),      QStringLiteral("wechat.com"),      QStringLiteral("tencent.com"),
        QStringLiteral("taobao.com"),      QStringLiteral("tmall.com"),       QStringLiteral("alipay.com"),
        QStringLiteral("alicdn.com"),      QStringLiteral("aliyun.com"),      QStringLiteral("alibaba.com"),
        QStringLiteral("1688.com"),        QStringLiteral("jd.com"),          QStringLiteral("360buyimg.com"),
        QStringLiteral("weibo.com"),       QStringLiteral("sinaimg.cn"),      QStringLiteral("sina.com"),
        QStringLiteral("163.com"),         QStringLiteral("126.net"),         QStringLiteral("netease.com"),
        QStringLiteral("bilibili.com"),    QStringLiteral("hdslb.com"),       QStringLiteral("douyin.com"),
        QStringLiteral("douyinpic.com"),   QStringLiteral("bytedance.com"),   QStringLiteral("toutiao.com"),
        QStringLiteral("pstatp.com"),      QStringLiteral("ixigua.com"),      QStringLiteral("kuaishou.com"),
        QStringLiteral("zhihu.com"),       QStringLiteral("zhimg.com"),       QStringLiteral("douban.com"),
        QStringLiteral("doubanio.com"),    QStringLiteral("iqiyi.com"),       QStringLiteral("youku.com"),
        QStringLiteral("mgtv.com"),        QStringLiteral("meituan.com"),     QStringLiteral("dianping.com"),
        QStringLiteral("ele.me"),          QStringLiteral("ctrip.com"),       QStringLiteral("qunar.com"),
        QStringLiteral("12306.cn"),        QStringLiteral("pinduoduo.com"),   QStringLiteral("yangkeduo.com"),
        QStringLiteral("xiaohongshu.com"), QStringLiteral("xhscdn.com"),      QStringLiteral("mi.com"),
        QStringLiteral("xiaomi.com"),      QStringLiteral("huawei.com"),      QStringLiteral("huaweicloud.com"),
        QStringLiteral("vivo.com.cn"),     QStringLiteral("oppo.com"),        QStringLiteral("csdn.net"),
        QStringLiteral("cnblogs.com"),     QStringLiteral("gitee.com"),       QStringLiteral("sohu.com"),
        QStringLiteral("ifeng.com"),       QStringLiteral("people.com.cn"),   QStringLiteral("xinhuanet.com"),
        QStringLiteral("cctv.com"),        QStringLiteral("chinadaily.com.cn"), QStringLiteral("amap.com"),
        QStringLiteral("autonavi.com"),    QStringLiteral("dingtalk.com"),    QStringLiteral("feishu.cn"),
        QStringLiteral("unionpay.com"),    QStringLiteral("icbc.com.cn"),     QStringLiteral("ccb.com"),
        QStringLiteral("boc.cn"),
    };
    return domains;
}

}  // namespace marvu
