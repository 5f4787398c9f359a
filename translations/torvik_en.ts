<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../src/dialogs/dialogs.cpp" line="+28"/>
        <location line="+12"/>
        <location line="+166"/>
        <source>Торвик</source>
        <translation>Torvik</translation>
    </message>
    <message>
        <location line="-174"/>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <location line="+139"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Торвик - программа игрока %1 (отмена: играет Компьютер)</source>
        <translation>Torvik - program for player %1 (Cancel: Computer plays)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Программа игрока %1 не выбрана</source>
        <translation>No program was chosen for player %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл «%1» не запускается как программа</source>
        <translation>The file “%1” cannot be run as a program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>: за этого игрока играет Компьютер.</source>
        <translation>: Computer plays for this player.</translation>
    </message>
</context>
<context>
    <name>GameText</name>
    <message>
        <location filename="../src/language/language.cpp" line="+34"/>
        <source>Продаёшь?</source>
        <translation>Sell?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ещё продашь?</source>
        <translation>Sell more?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Покупаешь?</source>
        <translation>Buy?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ещё купишь?</source>
        <translation>Buy more?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Какой фирмы?</source>
        <translation>Which firm?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сколько акций?</source>
        <translation>How many shares?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Чей курс изменить?</source>
        <translation>Which price to move?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Продаю</source>
        <translation>Selling</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Покупаю</source>
        <translation>Buying</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Куда Вам столько денег?<byte value="xd"/>Убьют ещё!</source>
        <translation>Why would you want so much money?<byte value="xd"/>You&apos;ll get yourself killed!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Нельзя иметь больше 900000<byte value="xd"/>акций одной фирмы</source>
        <translation>You cannot hold more than 900000<byte value="xd"/>shares of one firm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Наберите номер фирмы, от 1 до 8</source>
        <translation>Type a firm number from 1 to 8</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Наберите число акций (0 - ничего)</source>
        <translation>Type the number of shares (0 for none)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Слишком большое число: наберите заново</source>
        <translation>Number too large: type it again</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Денег стало бы больше 2147483647: продайте меньше</source>
        <translation>You would have more than 2147483647 in cash: sell fewer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ошибка чтения файла</source>
        <translation>Error reading the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Игра окончена, сохранить её нельзя</source>
        <translation>The game is over and cannot be saved</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Компьютер+</source>
        <translation>Computer+</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл или папка не найдены</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>доступ запрещён</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>диск переполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>превышена дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>диск открыт только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на месте файла находится папка</source>
        <translation>there is a folder where the file should be</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в пути к файлу стоит файл, а не папка</source>
        <translation>the path to the file goes through a file, not a folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>сбой устройства ввода-вывода</source>
        <translation>input/output device failure</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на месте файла находится не обычный файл (канал или устройство)</source>
        <translation>there is something other than a regular file (a pipe or a device) where the file should be</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>символические ссылки замкнуты в петлю или их цепочка слишком длинна</source>
        <translation>the symbolic links form a loop or their chain is too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>символическая ссылка ведёт за пределы папки игры</source>
        <translation>the symbolic link leads outside the game folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>символическая ссылка ведёт к несуществующему файлу</source>
        <translation>the symbolic link leads to a file that does not exist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ресурс временно недоступен</source>
        <translation>resource temporarily unavailable</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>операция прервана</source>
        <translation>the operation was interrupted</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл на сетевом диске больше недоступен</source>
        <translation>the file on the network drive is no longer available</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл уже существует</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком много ссылок</source>
        <translation>too many links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>недопустимая операция для этого файла</source>
        <translation>operation not allowed on this file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>чтение за концом файла</source>
        <translation>reading past the end of the file</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Фирмы %1 нет: номер фирмы от 1 до 8</source>
        <translation>There is no firm %1: firm numbers run from 1 to 8</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не хватает денег: нужно %1, у вас %2, можно купить до %3</source>
        <translation>Not enough money: you need %1 and have %2; you can buy up to %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не хватает денег: нужно %1, у вас %2</source>
        <translation>Not enough money: you need %1 and have %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Больше 900000 акций одной фирмы нельзя: у вас %1</source>
        <translation>No more than 900000 shares of one firm: you hold %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Игра сохранена: Игра %1</source>
        <translation>Game saved: Game %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не удалось прочитать файл %1: %2</source>
        <translation>Could not read the file %1: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ошибка ввода-вывода %1 (%2)</source>
        <translation>input/output error %1 (%2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ошибка ввода-вывода %1</source>
        <translation>input/output error %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл %1 был повреждён и заменён новой таблицей рекордов; прежний файл сохранён как %2.</source>
        <translation>The file %1 was damaged and has been replaced by a new records table; the old file was kept as %2.</translation>
    </message>
    <message numerus="yes">
        <location line="+26"/>
        <source>У вас только %n акций фирмы %1</source>
        <translation>
            <numerusform>You have only %n share of firm %1</numerusform>
            <numerusform>You have only %n shares of firm %1</numerusform>
        </translation>
    </message>
    <message>
        <location line="+106"/>
        <source>Игрок %1</source>
        <translation>Player %1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1 ф.%2 по %3</source>
        <translation>%1 of firm %2 at %3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>продал %1</source>
        <translation>sold %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>купил %1</source>
        <translation>bought %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>бросок: фирма %1: %2</source>
        <translation>roll: firm %1: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>выбор: фирма %1: %2</source>
        <translation>pick: firm %1: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>выбора нет</source>
        <translation>no pick</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ещё сделок: %1</source>
        <translation>%1 more trades</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>подсказка</source>
        <translation>hint</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>сбой программы, играет Компьютер</source>
        <translation>program failed, Computer plays</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Двигай фирму %1 вниз</source>
        <translation>Move firm %1 down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Двигай фирму %1 вверх</source>
        <translation>Move firm %1 up</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не продавай и не покупай</source>
        <translation>Neither sell nor buy</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>продай %n акций фирмы %1</source>
        <translation>
            <numerusform>sell %n share of firm %1</numerusform>
            <numerusform>sell %n shares of firm %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>купи %n акций фирмы %1</source>
        <translation>
            <numerusform>buy %n share of firm %1</numerusform>
            <numerusform>buy %n shares of firm %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Music</name>
    <message>
        <location filename="../src/music/gstreamer_library.cpp" line="+28"/>
        <source>нет библиотеки %1 (пакет libgstreamer1.0-0): %2</source>
        <translation>the library %1 is missing (package libgstreamer1.0-0): %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>в библиотеке %1 нет функции %2</source>
        <translation>the library %1 has no function %2</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Звуковая система не запускается: %1</source>
        <translation>The sound system does not start: %1</translation>
    </message>
    <message>
        <location filename="../src/music/music.cpp" line="+31"/>
        <source>Не удаётся воспроизвести мелодию: музыка ещё не запущена.</source>
        <translation>Cannot play the tune: the music has not been started yet.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Не удаётся остановить мелодию: музыка ещё не запущена.</source>
        <translation>Cannot stop the tune: the music has not been started yet.</translation>
    </message>
    <message>
        <location filename="../src/music/music_player.cpp" line="+150"/>
        <source>Не задано имя файла мелодии.</source>
        <translation>No tune file name has been given.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Нет устройства, которое воспроизводит файл %1: подходят только файлы «.wav».</source>
        <translation>There is no device that plays the file %1: only “.wav” files will do.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Нет модулей звуковой системы, нужных для файла %1 (пакет gstreamer1.0-plugins-good): %2</source>
        <translation>The sound system&apos;s modules for the file %1 are missing (package gstreamer1.0-plugins-good): %2</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>звуковая система не отвечает</source>
        <translation>the sound system does not answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Не удаётся воспроизвести файл %1: %2</source>
        <translation>Cannot play the file %1: %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Не удаётся воспроизвести мелодию: устройство не открыто (нет открытого файла).</source>
        <translation>Cannot play the tune: the device is not open (no file is open).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не удаётся остановить мелодию: устройство не открыто (нет открытого файла).</source>
        <translation>Cannot stop the tune: the device is not open (no file is open).</translation>
    </message>
    <message>
        <location filename="../src/music/wave_header.cpp" line="+46"/>
        <source>Не удаётся открыть файл %1: файл не найден.</source>
        <translation>Cannot open the file %1: file not found.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не удаётся открыть файл %1: это папка.</source>
        <translation>Cannot open the file %1: it is a folder.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не удаётся открыть файл %1: нет доступа на чтение.</source>
        <translation>Cannot open the file %1: no permission to read it.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файл %1 не является звуковым файлом WAVE.</source>
        <translation>The file %1 is not a WAVE sound file.</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+36"/>
        <source>В звуковом файле %1 нет описания формата звука.</source>
        <translation>The sound file %1 has no description of its sound format.</translation>
    </message>
    <message>
        <location line="-34"/>
        <location line="+36"/>
        <source>В звуковом файле %1 нет звуковых данных.</source>
        <translation>The sound file %1 holds no sound data.</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+21"/>
        <source>Звуковой файл %1 повреждён: неверное описание формата.</source>
        <translation>The sound file %1 is damaged: its format description is wrong.</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Звук в файле %1 записан не в формате PCM; такие файлы не воспроизводятся.</source>
        <translation>The sound in the file %1 is not PCM; such files cannot be played.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Звуковой файл %1 повреждён: он обрезан.</source>
        <translation>The sound file %1 is damaged: it is cut short.</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <location filename="../src/netplay/network_module.cpp" line="+31"/>
        <source>Сетевая игра недоступна: %1<byte value="xd"/>Играть за этим компьютером можно как прежде; чтобы играть по сети, установите Торвик заново.</source>
        <translation>Network play is not available: %1<byte value="xd"/>You can play at this computer as before; to play over the network, install Torvik again.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>её модуль %1 не открывается (%2).</source>
        <translation>its module %1 cannot be opened (%2).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>её модуль %1 - от другой версии игры.</source>
        <translation>its module %1 is from another version of the game.</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <location filename="../src/look/pictures.cpp" line="+41"/>
        <source>Не удалось загрузить картинку %1: файл не найден</source>
        <translation>Could not load the picture %1: file not found</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Не удалось загрузить картинку %1: это не картинка BMP</source>
        <translation>Could not load the picture %1: it is not a BMP picture</translation>
    </message>
    <message>
        <location filename="../tools/assets/banner_picture.cpp" line="+30"/>
        <location line="+24"/>
        <location filename="../tools/assets/play_picture.cpp" line="+313"/>
        <source>Торвик</source>
        <translation>Torvik</translation>
    </message>
    <message>
        <location line="-23"/>
        <source>биржевая игра</source>
        <translation>a stock market game</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>щёлкните, чтобы начать  ▶</source>
        <translation>click to start  ▶</translation>
    </message>
    <message>
        <location filename="../tools/assets/notes_picture.cpp" line="+36"/>
        <source>Деньги:</source>
        <translation>Cash:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>← бросок</source>
        <translation>← roll</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>← свой ход</source>
        <translation>← your pick</translation>
    </message>
    <message>
        <location filename="../tools/assets/play_picture.cpp" line="-276"/>
        <source>Т О Р В И К</source>
        <translation>T O R V I K</translation>
    </message>
    <message>
        <location line="+276"/>
        <source>фондовая биржа</source>
        <translation>stock exchange</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>цены</source>
        <translation>prices</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>акций</source>
        <translation>shares</translation>
    </message>
    <message>
        <location filename="../tools/assets/records_picture.cpp" line="+29"/>
        <source>Таблица рекордов</source>
        <translation>High Scores</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Победитель:</source>
        <translation>Winner:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Игрок</source>
        <translation>Player</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Итог</source>
        <translation>Score</translation>
    </message>
    <message>
        <location filename="../tools/assets/tablo_picture.cpp" line="+80"/>
        <source>фирма</source>
        <translation>firm</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Курсы акций</source>
        <translation>Share prices</translation>
    </message>
</context>
<context>
    <name>torvik::ExchangePanel</name>
    <message>
        <location filename="../src/panel/exchange_panel.cpp" line="+27"/>
        <source>Биржа ▸ F2</source>
        <translation>Exchange ▸ F2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Показать или скрыть панель биржи (F2)</source>
        <translation>Show or hide the exchange panel (F2)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Подсказка (H)</source>
        <translation>Hint (H)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Что сделал бы Компьютер+ сейчас? (H) Подсказка отмечается в записи ходов</source>
        <translation>What would Computer+ do now? (H) A hint is noted in the move log</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Подсказка</source>
        <translation>Hint</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Биржа</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Ход, игроки, цены фирм, последние ходы и строка состояния</source>
        <translation>The turn, the players, the firms&apos; prices, the recent moves and the status line</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>место %1: %2, результат %3%4</source>
        <translation>place %1: %2, result %3%4</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>, победитель</source>
        <translation>, winner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Итоги: </source>
        <translation>Final results: </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ходит: %1, %2-й ход из %3; ход игры %4 из %5</source>
        <translation>Moving: %1, turn %2 of %3; move %4 of %5</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>место %1: %2, деньги %3, акции %4, всего %5</source>
        <translation>place %1: %2, cash %3, shares %4, total %5</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Игроки: </source>
        <translation>Players: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>фирма %1: цена %2, изменение %3</source>
        <translation>firm %1: price %2, change %3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Цены фирм: </source>
        <translation>Firm prices: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ходов ещё не было</source>
        <translation>No moves yet</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Последние ходы: </source>
        <translation>Recent moves: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Состояние: всё в порядке</source>
        <translation>Status: all is well</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Состояние: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Торвик - биржа</source>
        <translation>Torvik - Exchange</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>&lt;b&gt;Ход %1 из %2&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Move %1 of %2&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>Лучшее другое — %1: тот же шанс</source>
        <translation>Best other way — %1: the same chance</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Компьютер+: %1</source>
        <translation>Computer+: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>исход ясен с начала</source>
        <translation>decided from the start</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>исход ясен с хода %1</source>
        <translation>decided from move %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ни один свой ход не стоил шанса</source>
        <translation>no own move cost any chance</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>дороже всего стоил ход %1: −%2%</source>
        <translation>costliest own move: %1, −%2%</translation>
    </message>
    <message>
        <location filename="../src/panel/exchange_panel_sheets.cpp" line="+50"/>
        <source>Итоги игры</source>
        <translation>Final results</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Игроки</source>
        <translation>Players</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Фирмы: цены в конце игры</source>
        <translation>Firms: prices at the end</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Фирмы: цена и перемена с прошлого хода</source>
        <translation>Firms: price and change since last turn</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>История: цены, состояние, шансы</source>
        <translation>History: prices, worth, chances</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>История: цены фирм и состояние игроков</source>
        <translation>History: firm prices and players&apos; worth</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Последние ходы</source>
        <translation>Recent moves</translation>
    </message>
    <message>
        <location filename="../src/panel/exchange_panel.cpp" line="-225"/>
        <location filename="../src/panel/exchange_panel_sheets.cpp" line="+42"/>
        <source>Игра окончена</source>
        <translation>Game over</translation>
    </message>
    <message>
        <location filename="../src/panel/exchange_panel_sheets.cpp" line="-42"/>
        <source>Подсказка: что сделал бы Компьютер+</source>
        <translation>Hint: what Computer+ would do</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>Ходит: %1 — %2-й ход из %3</source>
        <translation>Moving: %1 — turn %2 of %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>это последний ход</source>
        <translation>this is the last move</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ход игры %1 из %2 · следующий: %3</source>
        <translation>Move %1 of %2 · next: %3</translation>
    </message>
    <message>
        <location line="+44"/>
        <location line="+31"/>
        <source>игрок</source>
        <translation>player</translation>
    </message>
    <message>
        <location line="-31"/>
        <source>деньги</source>
        <translation>cash</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>акции</source>
        <translation>shares</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>всего</source>
        <translation>total</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>шанс</source>
        <translation>win</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>результат</source>
        <translation>result</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>  — победитель</source>
        <translation>  — winner</translation>
    </message>
    <message>
        <location filename="../src/panel/exchange_panel.cpp" line="+201"/>
        <source>Шанс на победу после этого: %1</source>
        <translation>Chance of winning after this: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Лучшее другое — %1: %2</source>
        <translation>Best other way — %1: %2</translation>
    </message>
</context>
<context>
    <name>torvik::HelpWindow</name>
    <message>
        <location filename="../src/dialogs/help_window.cpp" line="+22"/>
        <source>Правила игры</source>
        <translation>Rules of the game</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Торвик - подсказка</source>
        <translation>Torvik - Help</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Файл подсказки Thelp.hlp не найден.</source>
        <translation>The help file Thelp.hlp was not found.</translation>
    </message>
</context>
<context>
    <name>torvik::HostedTable</name>
    <message>
        <location filename="../src/netplay/hosted_table.cpp" line="+76"/>
        <source>Сбой программы игрока %1: за неё играет Компьютер</source>
        <translation>Player %1&apos;s program failed: Computer plays for it</translation>
    </message>
</context>
<context>
    <name>torvik::IntroScreen</name>
    <message>
        <location filename="../src/window/intro_screen.cpp" line="+27"/>
        <source>Щёлкните, чтобы начать игру</source>
        <translation>Click to start the game</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Торвик - начать игру</source>
        <translation>Torvik - start the game</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Enter, пробел или щелчок - к главному меню</source>
        <translation>Enter, Space or a click - to the main menu</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>    Торвик - экономическая игра, в кото- рой для достижения победы нужно про- водить операции с акциями.                          В игре могут принимать участие до     8 игроков.</source>
        <translation>    Torvik is an economic game: to win it you have to trade shares cleverly.                          Up to 8 players can take part in a game.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>    Программа распространяется бесплатно. Поэтому автор не даёт никаких гарантий её работоспособности и не несёт ответственности за любой ущерб или неудобство, связанные с её использованием.</source>
        <translation>    This program is free of charge. The author therefore gives no guarantee that it works and accepts no liability for any damage or inconvenience arising from its use.</translation>
    </message>
</context>
<context>
    <name>torvik::JoinedTable</name>
    <message>
        <location filename="../src/netplay/joined_table.cpp" line="+28"/>
        <source>Адрес игры пишется так: компьютер:порт, код - 8 букв и цифр, номер игрока - от 1 до 8.</source>
        <translation>The game address is computer:port, the code 8 letters and digits, the player number 1 to 8.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Подключение к %1…</source>
        <translation>Connecting to %1…</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Торвик - сетевая игра</source>
        <translation>Torvik - Network Game</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Место за столом ваше. Ждём, когда хозяин начнёт игру…</source>
        <translation>The seat is yours. Waiting for the host to start the game…</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Не удалось присоединиться к игре %1:<byte value="xd"/>%2</source>
        <translation>Could not join the game at %1:<byte value="xd"/>%2</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>компьютер %1 не найден в сети.</source>
        <translation>no computer named %1 was found on the network.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на этом компьютере игра не открыта: хозяин ещё не начал её, или порт другой.</source>
        <translation>no game is open on that computer: the host has not started it yet, or the port is another.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>хозяин игры не ответил за 5 секунд. Проверьте адрес и сеть.</source>
        <translation>the host did not answer within 5 seconds. Check the address and the network.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>код игры не тот.</source>
        <translation>the game code is not the right one.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>у хозяина другая версия игры.</source>
        <translation>the host has another version of the game.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>игрок %1 у хозяина не играет по сети.</source>
        <translation>player %1 at the host does not play over the network.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>это место уже занято.</source>
        <translation>that seat is already taken.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>это место ждёт своего игрока.</source>
        <translation>that seat waits for its own player.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>хозяин игры отказал: %1</source>
        <translation>the host refused: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>связь с хозяином игры прервалась (%1).</source>
        <translation>the connection to the host broke off (%1).</translation>
    </message>
    <message>
        <location line="-71"/>
        <source>Связь с хозяином игры прервалась: подключаемся снова…</source>
        <translation>The connection to the host dropped: reconnecting…</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Хозяин игры: %1</source>
        <translation>The host: %1</translation>
    </message>
</context>
<context>
    <name>torvik::LoadScreen</name>
    <message>
        <location filename="../src/window/load_screen.cpp" line="+23"/>
        <source>Выбирайте </source>
        <translation>Choose </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Вот эту</source>
        <translation>This one</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Игра %1%2</source>
        <translation>Game %1%2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>(последняя)</source>
        <translation> (last)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>%1 · ход %2 из %3 · %4</source>
        <translation>%1 · move %2 of %3 · %4</translation>
    </message>
</context>
<context>
    <name>torvik::MenuScreen</name>
    <message>
        <location filename="../src/window/menu_screen.cpp" line="+15"/>
        <source>Новая игра</source>
        <translation>New Game</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Начать новую игру</source>
        <translation>Start a new game</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Загрузить игру</source>
        <translation>Load Game</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Отложенная игра</source>
        <translation>A game saved for later</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Продолжить игру с того места, где она была оставлена (Enter)</source>
        <translation>Continue the game where it was left (Enter)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Сетевая игра</source>
        <translation>Network game</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Создать игру для игроков на других компьютерах или присоединиться к ней</source>
        <translation>Host a game for players on other computers, or join one</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Рекорды</source>
        <translation>Records</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Таблица рекордов</source>
        <translation>High score table</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Правила и клавиши (F1)</source>
        <translation>Rules and keys (F1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Музыка, темп, экран</source>
        <translation>Music, pace, screen, language</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Выйти из программы (Ctrl+Q)</source>
        <translation>Quit the program (Ctrl+Q)</translation>
    </message>
</context>
<context>
    <name>torvik::NetRoom</name>
    <message>
        <location filename="../src/netplay/net_room.cpp" line="+47"/>
        <source>Сетевую игру не создать: порт %1 не открывается (%2).<byte value="xd"/>Выберите другой порт в настройках.</source>
        <translation>Cannot host a network game: port %1 cannot be opened (%2).<byte value="xd"/>Choose another port in the settings.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Игрок %1 (%2) не на связи: ждём ещё %3 с</source>
        <translation>Player %1 (%2) is away: waiting %3 s more</translation>
    </message>
</context>
<context>
    <name>torvik::NetworkDialog</name>
    <message>
        <location filename="../src/dialogs/network_dialog.cpp" line="+29"/>
        <source>Торвик - сетевая игра</source>
        <translation>Torvik - Network Game</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Создать игру здесь: другие игроки присоединятся к ней со своих компьютеров.
Порт %1 (меняется в настройках) должен быть им доступен.</source>
        <translation>Host a game here: the other players join it from their own computers.
Port %1 (changed in the settings) must be open to them.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Создать игру…</source>
        <translation>Host a game…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Создать игру</source>
        <translation>Host a game</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Настроить игру, где места по сети займут другие игроки</source>
        <translation>Set up a game whose network seats other players take</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Присоединиться к игре на другом компьютере:</source>
        <translation>Join a game on another computer:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>компьютер:%1</source>
        <translation>computer:%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Адрес игры</source>
        <translation>Game address</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Имя или адрес компьютера хозяина и порт через двоеточие</source>
        <translation>The host computer&apos;s name or address and the port, after a colon</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>8 букв и цифр</source>
        <translation>8 letters and digits</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Код игры</source>
        <translation>Join code</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Код, который показывает хозяин игры</source>
        <translation>The code the host of the game shows</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Номер игрока</source>
        <translation>Player number</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Ваше место за столом хозяина, от 1 до 8</source>
        <translation>Your seat at the host&apos;s table, 1 to 8</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Адрес (компьютер:порт):</source>
        <translation>Address (computer:port):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Код игры:</source>
        <translation>Join code:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ваш номер игрока:</source>
        <translation>Your player number:</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+3"/>
        <source>Присоединиться</source>
        <translation>Join</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Войти в игру по адресу, коду и номеру игрока</source>
        <translation>Enter the game with the address, the code and your player number</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Адрес пишется так: компьютер:порт, например 192.168.1.5:%1</source>
        <translation>Write the address as computer:port, for example 192.168.1.5:%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Код игры - 8 букв и цифр, как его показывает хозяин</source>
        <translation>The join code is 8 letters and digits, as the host shows it</translation>
    </message>
</context>
<context>
    <name>torvik::PlayScreen</name>
    <message>
        <location filename="../src/window/play_canvas.cpp" line="+197"/>
        <source>Ходит: %1</source>
        <translation>Moving: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Деньги: %1</source>
        <translation>Cash: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Фирма %1: акций %2, цены сделок от %3 до %4</source>
        <translation>Firm %1: %2 shares, bought and sold at %3 to %4</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Бросок: фирма %1, %2%3; свободный ход: %4%5</source>
        <translation>Roll: firm %1, %2%3; your pick: %4%5</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Броска нет</source>
        <translation>No roll yet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>фирма %1 - %2 (уровень %3)</source>
        <translation>firm %1 - %2 (level %3)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Цены: </source>
        <translation>Prices: </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Пейджер пуст</source>
        <translation>The pager is empty</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Игра окончена. Победитель: %1</source>
        <translation>Game over. Winner: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Новый рекорд: %1 - %2</source>
        <translation>New record: %1 - %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1. %2 - %3</source>
        <translation>%1. %2 - %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Таблица рекордов: </source>
        <translation>High scores: </translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Новая игра</source>
        <translation>New game</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Начать новую игру (Ctrl+N)</source>
        <translation>Start a new game (Ctrl+N)</translation>
    </message>
    <message>
        <location filename="../src/window/play_screen.cpp" line="+78"/>
        <source>Подсказка</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Правила игры (F1)</source>
        <translation>Rules of the game (F1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вкл/Выкл звук</source>
        <translation>Sound on/off</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Звук</source>
        <translation>Sound</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Включить или выключить музыку</source>
        <translation>Turn the music on or off</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Следующая мелодия</source>
        <translation>Next tune</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Сменить мелодию</source>
        <translation>Play another tune</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Сетевую игру сохраняет тот, кто её создал</source>
        <translation>A network game is saved by its host</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Вопрос пейджера</source>
        <translation>The pager&apos;s question</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Клавиша КПК: набрать цифру %1</source>
        <translation>Keypad key: type the digit %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+9"/>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+9"/>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Сохранить игру</source>
        <translation>Save the game</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Выйти из программы</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Обнулить КПК</source>
        <translation>Clear the keypad</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Сброс</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Обнулить КПК (Backspace)</source>
        <translation>Clear the keypad (Backspace)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ответить да на вопрос пейджера (Enter)</source>
        <translation>Answer yes to the pager&apos;s question (Enter)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ответить нет на вопрос пейджера (Escape)</source>
        <translation>Answer no to the pager&apos;s question (Escape)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Пейджер</source>
        <translation>Pager</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Вопрос игры; отвечайте клавишами КПК, Enter - Да, Escape - Нет</source>
        <translation>The game&apos;s question; answer with the keypad, Enter - Yes, Escape - No</translation>
    </message>
    <message>
        <location line="+218"/>
        <source>Ваш ход, %1!</source>
        <translation>Your turn, %1!</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Автосохранение не записано: %1</source>
        <translation>Autosave not written: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Переход хода!</source>
        <translation>Next turn!</translation>
    </message>
    <message>
        <location filename="../src/window/play_keys.cpp" line="+92"/>
        <source>Выйти в главное меню?<byte value="xd"/>Игра сохранится, и «Продолжить» в меню вернёт к ней.</source>
        <translation>Go back to the main menu?<byte value="xd"/>The game is kept, and “Continue” on the menu takes it up again.</translation>
    </message>
</context>
<context>
    <name>torvik::RecordsDialog</name>
    <message>
        <location filename="../src/dialogs/records_dialog.cpp" line="+56"/>
        <source>Рекорды</source>
        <translation>Records</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Таблица рекордов</source>
        <translation>High score table</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Место</source>
        <translation>Place</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Результат</source>
        <translation>Score</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Рекордов пока нет: таблица появится после первой законченной игры.</source>
        <translation>No records yet: the table appears after the first finished game.</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+2"/>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>torvik::RoomWindow</name>
    <message>
        <location filename="../src/netplay/room_window.cpp" line="+37"/>
        <source>Торвик - сетевая игра</source>
        <translation>Torvik - Network Game</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Другие игроки присоединяются через «Сетевая игра» - «Присоединиться».
Порт: %1
Адрес этого компьютера: %2</source>
        <translation>The other players join with “Network game” - “Join”.
Port: %1
This computer&apos;s address: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>не найден (только этот компьютер)</source>
        <translation>none found (this computer only)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Код игры:</source>
        <translation>Join code:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Код игры</source>
        <translation>Join code</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Скажите его тем, кто присоединяется</source>
        <translation>Tell it to the players who join</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Копировать код</source>
        <translation>Copy the code</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Код игры - в буфер обмена</source>
        <translation>The join code to the clipboard</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Скопирован</source>
        <translation>Copied</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>С телефона: наведите камеру на QR-код своего места (телефон - в той же сети).</source>
        <translation>From a phone: point its camera at your seat&apos;s QR code (the phone on the same network).</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Без камеры - в браузере телефона:
Адрес: %1
Код: %2</source>
        <translation>No camera? In the phone&apos;s browser:
Address: %1
Code: %2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Игра начнётся, когда присоединятся все игроки по сети.</source>
        <translation>The game starts when every network player has joined.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+2"/>
        <source>Начать сейчас</source>
        <translation>Start now</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Не ждать: место отсутствующего ждёт его в его ход</source>
        <translation>Don&apos;t wait: an absent player&apos;s seat waits for them on their turn</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Во время игры это окно прячет и показывает снова клавиша F3.</source>
        <translation>During the game, F3 hides this window and shows it again.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Игроки по сети:</source>
        <translation>Network players:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>играет компьютер</source>
        <translation>the computer plays</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на связи</source>
        <translation>connected</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>нет связи, ждём ещё %1 с</source>
        <translation>away, waiting %1 s more</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ждём</source>
        <translation>waiting</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Отдать место игрока %1 компьютеру</source>
        <translation>Give player %1&apos;s seat to the computer</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>QR-код игрока %1: %2</source>
        <translation>QR code for player %1: %2</translation>
    </message>
</context>
<context>
    <name>torvik::SettingsDialog</name>
    <message>
        <location filename="../src/dialogs/settings_dialog.cpp" line="+22"/>
        <location line="+16"/>
        <source>Музыка</source>
        <translation>Music</translation>
    </message>
    <message>
        <location line="-15"/>
        <location line="+20"/>
        <source>Окно «Переход хода!» после хода компьютера</source>
        <translation>“Next turn!” box after a computer&apos;s turn</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+27"/>
        <source>Обычный темп</source>
        <translation>Classic pace</translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+28"/>
        <source>Быстрый темп</source>
        <translation>Quick pace</translation>
    </message>
    <message>
        <location line="-27"/>
        <location line="+43"/>
        <source>Полный экран</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <location line="-41"/>
        <location line="+58"/>
        <source>Контраст</source>
        <translation>High contrast</translation>
    </message>
    <message>
        <location line="-57"/>
        <source>Шансы игроков на победу в панели биржи</source>
        <translation>Players&apos; chances of winning in the exchange panel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Подсказки «Компьютера+» (клавиша H)</source>
        <translation>Hints from “Computer+” (H key)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Музыка играет во время игры</source>
        <translation>Music plays during the game</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>После хода человека это окно показывается всегда</source>
        <translation>After a person&apos;s turn this box always shows</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ходы компьютера</source>
        <translation>Computer turns</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Темп ходов компьютера</source>
        <translation>Pace of computer turns</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+1"/>
        <source>Имя, деньги и другие надписи на игровом поле — контрастными цветами</source>
        <translation>The name, the cash and the other words on the board in high-contrast colors</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Шанс каждого игрока, его история и разбор после игры</source>
        <translation>Each player&apos;s chance, its history and a review after the game</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Что сделал бы Компьютер+; подсказка отмечается в записи ходов</source>
        <translation>What Computer+ would do; a hint is noted in the move log</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Порт сетевой игры</source>
        <translation>Network game port</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Порт, который слушает созданная здесь сетевая игра; его открывают на роутере</source>
        <translation>The port a game hosted here listens on; open it on your router</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Порт сетевой игры:</source>
        <translation>Network game port:</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+2"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+2"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>torvik::SetupScreen</name>
    <message>
        <location filename="../src/window/setup_screen.cpp" line="+27"/>
        <source>Количество игроков (2-8) :</source>
        <translation>Number of players (2-8) :</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Количество игроков</source>
        <translation>Number of players</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>От 2 до 8; Enter - дальше, стрелки вверх и вниз меняют число</source>
        <translation>From 2 to 8; Enter - next, the Up and Down arrows change the number</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Количество игроков, больше или меньше</source>
        <translation>Number of players, more or fewer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Стрелки меняют число в поле количества игроков</source>
        <translation>The arrows change the number in the number of players field</translation>
    </message>
    <message>
        <location line="-83"/>
        <source>Игрок :</source>
        <translation>Player :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Тип игрока </source>
        <translation>Player type </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Тип игрока</source>
        <translation>Player type</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Выберите, кто играет за этим местом: стрелками, пробелом или Enter</source>
        <translation>Choose who plays in this seat: with the arrows, Space or Enter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Человек</source>
        <translation>Human</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Компьютер+</source>
        <translation>Computer+</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Игрок за этим компьютером: ходит клавишами КПК</source>
        <translation>A player at this computer: moves with the keypad</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Классический компьютер: торгует по простым твёрдым правилам</source>
        <translation>The classic computer: trades by simple fixed rules</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сильный компьютер: просчитывает броски и ходы соперников</source>
        <translation>The strong computer: weighs the rolls and the rivals&apos; moves</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Программа…</source>
        <translation>Program…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Программа, которая играет по протоколу мест (docs/seat-protocol.md): выберите её файл</source>
        <translation>A program that plays by the seat protocol (docs/seat-protocol.md): choose its file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>По сети</source>
        <translation>Network</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Игрок на другом компьютере: присоединится к игре по коду</source>
        <translation>A player on another computer: joins the game with its code</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+225"/>
        <source>Как Вас называть?</source>
        <translation>What is your name?</translation>
    </message>
    <message>
        <location line="-220"/>
        <source>Имя игрока</source>
        <translation>Player&apos;s name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Как Вас называть? Enter - готово</source>
        <translation>What is your name? Enter - done</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>ВСЁ!</source>
        <translation>DONE!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Всё</source>
        <translation>Done</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Дальше: принять количество, имя или начать игру</source>
        <translation>Next: take the number or the name, or start the game</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Компьютер - простые твёрдые правила.
Компьютер+ - сильный: считает ходы соперников.</source>
        <translation>Computer - simple fixed rules.
Computer+ - strong: weighs the rivals&apos; moves.</translation>
    </message>
    <message>
        <location line="+147"/>
        <source>Русским языком написано было -<byte value="xd"/>КОЛИЧЕСТВО игроков 2-8<byte value="xd"/>Игра начнётся с 2-мя игроками</source>
        <translation>It says in plain English -<byte value="xd"/>the NUMBER of players, 2-8<byte value="xd"/>The game will start with 2 players</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>В имени «%1» есть буквы, которых игра не может сохранить:<byte value="xd"/>имена хранятся в кодировке Windows-1251.<byte value="xd"/>Напишите имя русскими или латинскими буквами.</source>
        <translation>The name “%1” has letters the game cannot save:<byte value="xd"/>names are stored in the Windows-1251 encoding.<byte value="xd"/>Please write the name in Russian or Latin letters.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Имя игрока по сети?</source>
        <translation>Network player&apos;s name?</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Торвик - программа игрока %1</source>
        <translation>Torvik - program for player %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Файл «%1» не запускается как программа.</source>
        <translation>The file “%1” cannot be run as a program.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Игрок :%1</source>
        <translation>Player :%1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>компьютер+</source>
        <translation>computer+</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>компьютер</source>
        <translation>computer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>программа</source>
        <translation>program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>по сети</source>
        <translation>network</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>человек</source>
        <translation>human</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Играют:
</source>
        <translation>Playing:
</translation>
    </message>
</context>
<context>
    <name>torvik::TMain</name>
    <message>
        <location filename="../src/window/main_window.cpp" line="+117"/>
        <source>Торвик - введение</source>
        <translation>Torvik - Introduction</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Торвик - главное меню</source>
        <translation>Torvik - Main Menu</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+4"/>
        <source>Торвик - новая игра</source>
        <translation>Torvik - New Game</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Торвик - загрузка</source>
        <translation>Torvik - Load Game</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Play</source>
        <translation>Torvik</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Торвик - игра</source>
        <translation>Torvik - Game</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Связь с хозяином игры потеряна.<byte value="xd"/>Когда он снова начнёт игру, присоединитесь к ней ещё раз.</source>
        <translation>The connection to the host is lost.<byte value="xd"/>When the host starts the game again, join it once more.</translation>
    </message>
</context>
</TS>
