<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Layout</name>
    <message>
        <source>Undo</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Undo the last step (Ctrl+Z)</source>
        <translation>Den letzten Schritt rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Redo the step undone last (Ctrl+Shift+Z or Ctrl+Y)</source>
        <translation>Den zuletzt rückgängig gemachten Schritt wiederholen (Strg+Umschalt+Z oder Strg+Y)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy the picture to the clipboard (Ctrl+C)</source>
        <translation>Das Bild in die Zwischenablage kopieren (Strg+C)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear the picture to white (Ctrl+N or Delete)</source>
        <translation>Das Bild weiß machen (Strg+N oder Entf)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the picture (Ctrl+S)</source>
        <translation>Das Bild speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Unter…</translation>
    </message>
    <message>
        <source>Save the picture under a new name (Ctrl+Shift+S)</source>
        <translation>Das Bild unter einem neuen Namen speichern (Strg+Umschalt+S)</translation>
    </message>
    <message>
        <source>Save Steps</source>
        <translation>Schritte speichern</translation>
    </message>
    <message>
        <source>Save the drawing steps, which shadix-render replays (Ctrl+Alt+S)</source>
        <translation>Die Zeichenschritte speichern, die shadix-render nachzeichnet (Strg+Alt+S)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open a drawing record or a picture to go on drawing (Ctrl+O)</source>
        <translation>Eine Zeichnung oder ein Bild öffnen, um weiterzuzeichnen (Strg+O)</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>Tauschen</translation>
    </message>
    <message>
        <source>Exchange the start and end colours (X)</source>
        <translation>Start- und Endfarbe tauschen (X)</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print the picture (Ctrl+P)</source>
        <translation>Das Bild drucken (Strg+P)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>About Shadix: its version and licence (F1)</source>
        <translation>Über Shadix: Version und Lizenz (F1)</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>About Shadix</source>
        <translation>Über Shadix</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Shadix %1&lt;/h3&gt;&lt;p&gt;Paints colour gradients live under the pointer, in five kinds, with the colours interpolated in HSL.&lt;/p&gt;&lt;p&gt;Copyright 2026 The Shadix developers&lt;/p&gt;&lt;p&gt;Free software under the MIT licence: you may use, copy, change and share it, with its copyright and licence notice, and it comes without any warranty.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Shadix %1&lt;/h3&gt;&lt;p&gt;Malt Farbverläufe live unter dem Mauszeiger, in fünf Arten, mit in HSL interpolierten Farben.&lt;/p&gt;&lt;p&gt;Copyright 2026 Die Shadix-Entwickler&lt;/p&gt;&lt;p&gt;Freie Software unter der MIT-Lizenz: Sie dürfen sie benutzen, kopieren, ändern und weitergeben, mit ihrem Copyright- und Lizenzvermerk, und sie kommt ohne jede Gewährleistung.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Start colour</source>
        <translation>Startfarbe</translation>
    </message>
    <message>
        <source>End colour</source>
        <translation>Endfarbe</translation>
    </message>
    <message>
        <source>Print Picture</source>
        <translation>Bild drucken</translation>
    </message>
    <message>
        <source>The printer could not start a page.</source>
        <translation>Der Drucker konnte keine Seite beginnen.</translation>
    </message>
</context>
</TS>
