#pragma once

#include <QString>

class CustomEvent;

// Hands one command to the command bus: posted to the application object at normal priority;
// the event queue owns it from here on.
void postCommand(CustomEvent *event);

// The chat a link's domain names: "1" a private chat, "2" a group chat, "4" a chat of type 8,
// with the given id; any other domain posts nothing.
void postDomainChat(const QString &domain, quint32 id);
