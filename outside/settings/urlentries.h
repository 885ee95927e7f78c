#pragma once

#include <QString>

// The URL table: patterns from "urls/<name>" of VarnukClass.ini (defaults point nowhere),
// with place markers the callers fill with QString::arg in their order; the school's host
// mappings (UrlConfig) and Settings::replaceUrl apply to what they give.
class UrlEntries
{
public:
    static QString programDetailUrl();
    static QString centerHome();
    static QString downloadMAC();
    static QString h5LoginDownloadUrl();
    static QString urlAuthAPI();
    static QString avatarUpload();
    static QString companyList();
    static QString companyInfo();
    static QString companyJoin();
    static QString getLoginAutoFirstAddr();
    static QString userHome();
    static QString programUrl();
    static QString topicDetail();
    static QString topicReplyDetail();
    static QString courseDetails();
    static QString assignmentDetail();
    static QString assignmentReplyDetail();

    // The pattern of one name, mapped and replaced.
    static QString entry(const QString &name);
};
