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
    <name>PictureExport</name>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>%1 kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>only %1 of %2 bytes could be written (is the disk full?)</source>
        <translation>nur %1 von %2 Bytes konnten geschrieben werden (ist der Datenträger voll?)</translation>
    </message>
    <message>
        <source>only %1 of %2 bytes could be written: %3</source>
        <translation>nur %1 von %2 Bytes konnten geschrieben werden: %3</translation>
    </message>
    <message>
        <source>%1 image (*.%2)</source>
        <translation>%1-Bild (*.%2)</translation>
    </message>
    <message>
        <source>no image format is called &quot;%1&quot;</source>
        <translation>kein Bildformat heißt „%1“</translation>
    </message>
    <message>
        <source>the picture is empty</source>
        <translation>das Bild ist leer</translation>
    </message>
    <message>
        <source>not enough memory for the image</source>
        <translation>nicht genug Speicher für das Bild</translation>
    </message>
</context>
<context>
    <name>TColorBox</name>
    <message>
        <source>Custom...</source>
        <translation>Eigene Farbe…</translation>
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
    <message>
        <source>Too large to draw: %1 X %2 (at most %3 a side)</source>
        <translation>Zu groß zum Zeichnen: %1 X %2 (höchstens %3 je Seite)</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig gemacht</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nichts zu wiederholen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholt</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>Geleert</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
    <message>
        <source>Save Drawing Steps</source>
        <translation>Zeichenschritte speichern</translation>
    </message>
    <message>
        <source>Drawing records (*.shadix)</source>
        <translation>Zeichnungen (*.shadix)</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Saved steps: %1</source>
        <translation>Schritte gespeichert: %1</translation>
    </message>
    <message>
        <source>Open cancelled</source>
        <translation>Öffnen abgebrochen</translation>
    </message>
    <message>
        <source>Opened: %1</source>
        <translation>Geöffnet: %1</translation>
    </message>
    <message>
        <source>Opened: %1 (too large to undo)</source>
        <translation>Geöffnet: %1 (zu groß zum Rückgängigmachen)</translation>
    </message>
    <message>
        <source>Printed</source>
        <translation>Gedruckt</translation>
    </message>
    <message>
        <source>Open Drawing or Picture</source>
        <translation>Zeichnung oder Bild öffnen</translation>
    </message>
    <message>
        <source>Drawing records and pictures (%1)</source>
        <translation>Zeichnungen und Bilder (%1)</translation>
    </message>
    <message>
        <source>Drawing records (*.shadix *.txt)</source>
        <translation>Zeichnungen (*.shadix *.txt)</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is in a format that does not keep every pixel exactly. Replace it anyway?</source>
        <translation>„%1“ ist in einem Format, das nicht jedes Pixel genau erhält. Trotzdem ersetzen?</translation>
    </message>
    <message>
        <source>Open Picture</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2 x %3) is too large for the undo history: opening it cannot be undone, and the drawing now in the window cannot be brought back. Open it anyway?</source>
        <translation>„%1“ (%2 x %3) ist zu groß für den Verlauf: Das Öffnen lässt sich nicht rückgängig machen, und die Zeichnung, die jetzt im Fenster ist, lässt sich nicht zurückholen. Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>Reading &quot;%1&quot;…</source>
        <translation>„%1“ wird gelesen…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Shadix picture</source>
        <translation>Shadix-Bild</translation>
    </message>
    <message>
        <source>Picture resized to %1 X %2; %3 is %4 X %5</source>
        <translation>Bildgröße jetzt %1 X %2; %3 hat %4 X %5</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 x %3 pixels, the picture is now %4 x %5. Save it at the new size?</source>
        <translation>„%1“ hat %2 x %3 Pixel, das Bild jetzt %4 x %5. In der neuen Größe speichern?</translation>
    </message>
    <message>
        <source>Selection: %1 X %2 at %3,%4</source>
        <translation>Auswahl: %1 X %2 bei %3,%4</translation>
    </message>
    <message>
        <source>Selection cleared</source>
        <translation>Auswahl aufgehoben</translation>
    </message>
</context>
</TS>
