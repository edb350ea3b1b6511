#!/usr/bin/env bash
# The whole program driven from the keyboard alone on a real X server, as a person at the
# desk would: first user, login, the associates browse (a typed form left and its changes
# discarded, two inserts over every page, a search, a change, a delete), the register checked and
# put back from a copy kept elsewhere, lock and unlock, and the exit; then the register moved to a
# PostgreSQL server of the scenario's own, and a second session on it, where the Administrator adds
# a Clerk and a Reader in the User form, a second associate, an activity with a class of one place
# typed in its form, both associates enrolled in it from the class's form (the second told she
# waits, and waiting), today's attendance sheet of the class marked and saved, its month's sign-in
# sheet printed to PDF, and the month's attendance per activity printed to PDF. The Clerk's session finds the Administrator's commands and
# Delete not offered, changes an associate, and leaves a typed form to the idle lock: the locked
# screen shows the lock window on the cover's plain colour and nothing else, and the form comes
# back with what was typed. The Reader's session is refused printing, exporting and inserting, and
# a change typed into a form is not stored. Keys go to whatever window and control hold the focus;
# windows are waited for by their titles, and the database file is read back with sqlite3 (the
# server with psql) after each write.
#
# Usage: bash tests/x11/keyboard_scenario.sh PROGRAM SCREENSHOT_FOLDER [en|pt_BR]
# In pt_BR the program is started as a Brazilian desktop starts it (LANG=pt_BR.UTF-8), and the
# scenario waits for the Portuguese titles and reads the Portuguese texts of what it writes.
# Prints one "PASS step" or "FAIL step: ..." line per step; exits 0 only when every step passed.
# The screen while locked is kept as keyboard-locked.png in the screenshot folder.
# Needs Xvfb, openbox, xdotool, xwininfo, sqlite3, ImageMagick's import, compare, convert and
# identify, poppler's tools and PostgreSQL 15 (tests/pg/server.sh starts the server).

set -u

if [[ $# -lt 2 || $# -gt 3 || ${3:-en} != @(en|pt_BR) ]]; then
    echo "usage: $0 PROGRAM SCREENSHOT_FOLDER [en|pt_BR]" >&2
    exit 2
fi
language=${3:-en}
for tool in Xvfb openbox xdotool xwininfo sqlite3 import compare convert identify pdftotext pdftoppm psql; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL setup: $tool is not installed (scripts/setup.sh installs it)"
        exit 1
    fi
done
program=$(realpath "$1")
if [[ ! -x $program ]]; then
    echo "FAIL setup: $1 is not an executable program"
    exit 1
fi
# The Portuguese run's screenshots go beside the English ones, in a folder of their own.
shots="$2"
[[ $language == pt_BR ]] && shots="$2/pt_BR"
mkdir -p "$shots"
shots=$(realpath "$shots")
rm -f "$shots"/keyboard-*.png

# A slow machine gets 40 ms between keys; the whole run stops waiting after this many seconds,
# so that a stuck window turns the remaining steps into failures instead of a hang.
KEY_DELAY=40
deadline=$((SECONDS + 420))

work=$(mktemp -d "${TMPDIR:-/tmp}/keyboard-scenario.XXXXXX")
mkdir -p "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
db="$work/run/KAVET_Idosos.Sqlite"
xvfb_pid="" wm_pid="" app_pid="" watchdog_pid=""
# The database server the register is moved to, in a folder of its own (the server's user must
# reach it, and its socket's path must stay short).
pgdir=$(mktemp -d /tmp/kspg.XXXXXX)
server_sh="$(dirname "$(realpath "$0")")/../pg/server.sh"

cleanup() {
    local pid
    bash "$server_sh" stop "$pgdir" >/dev/null 2>&1
    for pid in "$watchdog_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n $pid ]] && kill "$pid" 2>/dev/null
    done
    for pid in "$watchdog_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n $pid ]] && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL stopped: the scenario was stopped after $SECONDS s (its time limit, or a signal)"; exit 124' TERM
trap 'exit 130' INT HUP

# The waits keep to the deadline; this is for a command that hangs all the same.
(
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep 450 &
    sleeper=$!
    wait "$sleeper" && kill -TERM $$
) >/dev/null 2>&1 &
watchdog_pid=$!

# --- the X server, the window manager and the program ----------------------------------------

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "FAIL setup: Xvfb did not start: $(tail -3 "$work/xvfb.log")"
    exit 1
fi
display=$(head -1 "$work/display")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# The program takes its language from the locale, as on an office's desktop; the scenario's own
# tools keep a locale this machine has.
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8
program_lang=C.UTF-8
[[ $language == pt_BR ]] && program_lang=pt_BR.UTF-8
# The program refuses a second copy through a lock under the runtime folder: this run's own.
export XDG_RUNTIME_DIR="$work/runtime"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Only a running window manager answers for the desktop; without one nothing gets the focus.
for _ in $(seq 100); do
    xdotool get_desktop >/dev/null 2>&1 && break
    sleep 0.1
done
if ! xdotool get_desktop >/dev/null 2>&1; then
    echo "FAIL setup: openbox did not start: $(tail -3 "$work/openbox.log")"
    exit 1
fi

if ! bash "$server_sh" start "$pgdir" >"$work/pg.log" 2>&1 ||
    ! psql -X -q "host=$pgdir user=postgres dbname=postgres" -c "CREATE DATABASE register" >>"$work/pg.log" 2>&1; then
    echo "FAIL setup: the database server did not start: $(tail -3 "$work/pg.log")"
    exit 1
fi
SERVER="host=$pgdir user=postgres dbname=register"

(cd "$work/run" && LANG=$program_lang exec "$program" >"$work/program.log" 2>&1) &
app_pid=$!

# --- helpers ---------------------------------------------------------------------------------

# The titles and texts the scenario waits for and reads, in the language it runs in.
if [[ $language == pt_BR ]]; then
    MAIN='^ORQ/KAVET - Cadastro de Associados - versão 1\.0$'
    ACCESS='^Cadastro de Associados - versão 1\.0$' # the login and the lock window
    USERS='^Tabela de Usuários$'
    MEMBERS='^Cadastro de Associados$' # the associates browse, and its record form over it
    QUESTION='^Atenção$'
    DISCARD='^Cadastro de Associados - Inclusão$'
    DISCARD_UPDATE='^Cadastro de Associados - Alteração$'
    T_SEARCH='^Busca$'
    T_DELETE='^Exclusão - Cadastro de Associados$'
    T_PRINT='^Imprimir - Cadastro de Associados$'
    T_SAVE_PDF='^Salvar como PDF$'
    T_EXPORT='^Exportar a lista$'
    T_EXPORT_TO='^Exportar a lista para$'
    T_CHECK='^Verificar o cadastro$'
    T_RESTORE='^Restaurar uma cópia de segurança$'
    T_RESTORE_FROM='^Restaurar a cópia de segurança do arquivo$'
    T_MOVE='^Transferir o cadastro para um servidor de banco de dados$'
    T_AGES='^Relatórios - Associados por faixa etária e sexo$'
    T_PRINT_AGES='^Imprimir - Associados por faixa etária e sexo$'
    T_SETTINGS='^Ajustes$'
    MESSAGE_TITLES='^(Atenção|Validação|Busca|Exclusão - Cadastro de Associados|Dicionário de dados)$'
    KEY_PDF=alt+d
    KEY_OTHER_FILE=alt+o
    KEY_YES=alt+s # Sim
    KEY_NO=alt+n  # Não
    PDF_FILTERED='1 linha de 1, filtro "APAREC'
    PDF_PAGES='Página 1 de 1'
    PDF_AGES_TITLE='Associados por faixa etária e sexo'
    PDF_AGES_CHART='Associados ativos por faixa etária'
    PDF_TOTAL='Total'
    CSV_HEADS='Matrícula;Nome completo;'
    PDF_HEADS='Matrícula|Nome completo|Sexo|Data de nascimento|Ativo'
    PDF_SENSITIVE='Tipo sanguíneo'
    CSV_ROW=';Maria Aparecida da Silva;Feminino;'
    T_ACTIVITIES='^Tabela de Atividades$' # the activities' browse, and its record form over it
    T_CLASSES='^Turmas$'
    T_ENROLMENTS='^Inscrições$'
    T_SHEET_DAY='^Presenças$'
    T_SHEET='^Presenças - Coral - Vozes da Tarde$'
    T_PRINT_SHEET='^Imprimir - Folha de presença$'
    T_ATTENDANCE='^Relatórios - Frequência por atividade$'
    T_PRINT_ATTENDANCE='^Imprimir - Frequência por atividade$'
    KEY_MONTH_SHEET=alt+m # Folha do mês
else
    MAIN='^ORQ/KAVET - Register of Associates - version 1\.0$'
    ACCESS='^Register of Associates - version 1\.0$' # the login and the lock window
    USERS='^Table Users$'
    MEMBERS='^Register of Members$' # the associates browse, and its record form over it
    QUESTION='^Attention$'
    DISCARD='^Register of Members - Insert$'
    DISCARD_UPDATE='^Register of Members - Update$'
    T_SEARCH='^Search$'
    T_DELETE='^Delete - Register of Members$'
    T_PRINT='^Print - Register of Members$'
    T_SAVE_PDF='^Save as PDF$'
    T_EXPORT='^Export the List$'
    T_EXPORT_TO='^Export the List To$'
    T_CHECK='^Check the Register$'
    T_RESTORE='^Restore a Backup$'
    T_RESTORE_FROM='^Restore a Backup From$'
    T_MOVE='^Move the Register to a Database Server$'
    T_AGES='^Reports - Members by Age Band and Gender$'
    T_PRINT_AGES='^Print - Members by Age Band and Gender$'
    T_SETTINGS='^Settings$'
    MESSAGE_TITLES='^(Attention|Validation|Search|Delete - Register of Members|Data Dictionary)$'
    KEY_PDF=alt+d
    KEY_OTHER_FILE=alt+a
    KEY_YES=alt+y
    KEY_NO=alt+n
    PDF_FILTERED='1 row of 1, filter "APAREC'
    PDF_PAGES='Page 1 of 1'
    PDF_AGES_TITLE='Members by Age Band and Gender'
    PDF_AGES_CHART='Active members by age band'
    PDF_TOTAL='Total'
    CSV_HEADS='Matriculation;Full Name;'
    PDF_HEADS='Matriculation|Full Name|Gender|Birth|Active'
    PDF_SENSITIVE='Blood Type'
    CSV_ROW=';Maria Aparecida da Silva;Female;'
    T_ACTIVITIES='^Activity Table$'
    T_CLASSES='^Classes$'
    T_ENROLMENTS='^Enrolments$'
    T_SHEET_DAY='^Presences$'
    T_SHEET='^Presences - Coral - Vozes da Tarde$'
    T_PRINT_SHEET='^Print - Sign-in sheet$'
    T_ATTENDANCE='^Reports - Attendance per Activity$'
    T_PRINT_ATTENDANCE='^Print - Attendance per Activity$'
    KEY_MONTH_SHEET=alt+m
fi

PASSWORD='Pw-2024x'
failures=0
shot_no=0
step_error=""

key() { xdotool key --delay "$KEY_DELAY" "$@"; sleep 0.25; }
type_text() { xdotool type --delay "$KEY_DELAY" -- "$1"; sleep 0.25; }

shot() {
    shot_no=$((shot_no + 1))
    import -window root "$(printf '%s/keyboard-%02d-%s.png' "$shots" "$shot_no" "$1")" 2>/dev/null
}

# xdotool matches a title through its legacy name too, which the X library hands over re-encoded:
# every non-ASCII letter of a pattern stands for whatever bytes it became ("Atenção": "Aten.+o").
x11_pattern() { LC_ALL=C sed -E 's/[\x80-\xff]+/.+/g' <<<"$1"; }
visible() { xdotool search --onlyvisible --name "$(x11_pattern "$1")" 2>/dev/null | wc -l; }
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
# An ended child stays a zombie until it is waited for, and a zombie still answers kill -0.
program_running() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null)
    [[ -n $state && $state != Z* ]]
}

# What the screen shows, for a failure's message.
screen_state() {
    if ! program_running; then
        echo "the program has ended; its last output: '$(tail -1 "$work/program.log")'"
        return
    fi
    local titles
    titles=$(xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
        printf "'%s' " "$(xdotool getwindowname "$w" 2>/dev/null)"
    done)
    echo "active window '$(active_title)', visible: ${titles:-none}"
}

# Waits until exactly `count` visible windows have a title matching `pattern` and the active
# window is one of them (count 0: until none is left), for at most `limit` seconds.
wait_for() {
    local pattern=$1 count=$2 limit=${3:-10}
    local end=$((SECONDS + limit))
    ((end > deadline)) && end=$deadline
    while ((SECONDS <= end)); do
        if [[ $(visible "$pattern") -eq $count ]]; then
            if ((count == 0)) || [[ $(active_title) =~ $pattern ]]; then
                sleep 0.4 # the toolkit takes the focus a moment after the window manager gives it
                return 0
            fi
        fi
        program_running || return 1
        sleep 0.2
    done
    return 1
}

# Enter on the focused button, which should press it; `pattern count` is what the screen shows
# once it has. If Enter does nothing, the step fails, and Space presses the button so that the
# steps after it can still be tried.
press_enter_on_button() {
    local what=$1 pattern=$2 count=$3
    key Return
    wait_for "$pattern" "$count" 4 && return 0
    fail "Enter on the focused $what button did nothing ($(screen_state))"
    key space
    wait_for "$pattern" "$count" 4 && return 0
    fail "Space did not press it either: the focus is not on it"
    return 1
}

fail() { step_error+="${step_error:+; }$1"; }

verdict() {
    local name=$1 error=$2
    if [[ -z $error ]]; then
        echo "PASS $name"
    else
        echo "FAIL $name: $error"
        failures=$((failures + 1))
    fi
}

report() {
    shot "$1"
    verdict "$1" "$step_error"
    step_error=""
}

sql() { sqlite3 -batch -separator '|' "$db" "$1" 2>&1; }
server_sql() { psql -X -A -t -F '|' "$SERVER" -c "$1" 2>&1; }

# The stored row against the expected one, column by column, naming the columns that differ.
check_row() {
    local columns=$1 where=$2 expected=$3
    local found
    found=$(sql "SELECT $columns FROM Associate WHERE $where")
    [[ $found == "$expected" ]] && return 0
    local -a names want got
    IFS=',' read -r -a names <<<"$columns"
    IFS='|' read -r -a want <<<"$expected"
    IFS='|' read -r -a got <<<"$found"
    local i diff=""
    for i in "${!names[@]}"; do
        [[ ${want[i]-} != "${got[i]-}" ]] && diff+=" ${names[i]}='${got[i]-}' (expected '${want[i]-}');"
    done
    if [[ -z $found ]]; then
        fail "no row WHERE $where in the file"
    else
        fail "stored row WHERE $where differs:${diff:- $found}"
    fi
}

# Dismisses a message box, and cancels a record form, left up by a failed step, so that the
# next step finds the browse.
clear_messages() {
    local title
    for _ in 1 2 3; do
        title=$(active_title)
        [[ $title =~ $MESSAGE_TITLES ]] || break
        key Return
    done
    if [[ $(visible "$MEMBERS") -eq 2 ]]; then
        key Escape
        wait_for "$MEMBERS" 1 3
    fi
}

COLUMNS_ALL='Name,Gender,Birth,BloodType,RG,Cpf,Active,Reg_Date,Res_Backyard,Res_Address,Res_Number,Res_Complement,Res_District,Res_City,Res_UF,Res_Cep,Tel_DDD,Phone,Cel_DDD,Celular,Num_Voip,Op_Voip,Email'

# --- the steps -------------------------------------------------------------------------------

# 1. An empty file: the program offers the first user's registration.
if ! wait_for "$QUESTION" 1 30; then
    fail "the question about registering the first user did not come ($(screen_state))"
else
    key Return
    if ! wait_for "$USERS" 1; then
        fail "Enter (Yes) on the question did not open 'Table Users' ($(screen_state))"
    else
        type_text "admin"
        key Return
        type_text "$PASSWORD"
        key Return
        type_text "$PASSWORD"
        key Return # onto Save
        press_enter_on_button Save "$ACCESS" 1
        users=$(sql "SELECT Login FROM User")
        stored=$(sql "SELECT Password FROM User WHERE Login='ADMIN'")
        if [[ $users != "ADMIN" ]]; then
            fail "expected one user ADMIN (typed in small letters) in the file, found '${users//$'\n'/,}'"
        elif [[ -z $stored || $stored == "$PASSWORD" ]]; then
            fail "the password is stored as '$stored', not as a hash"
        fi
    fi
fi
report register-user

# 2. Login with the new user; Enter moves from box to box and presses Ok.
if ! wait_for "$ACCESS" 1; then
    fail "no login window ($(screen_state))"
else
    type_text "admin"
    key Return
    type_text "$PASSWORD"
    key Return # onto Ok
    press_enter_on_button Ok "$MAIN" 1
    [[ $(visible "$ACCESS") -eq 0 ]] || fail "the login window is still open ($(screen_state))"
fi
report login

# 3. The first toolbar button (Associates) holds the focus once the login closes.
if wait_for "$MAIN" 1 5; then
    press_enter_on_button Associates "$MEMBERS" 1
else
    fail "the main window is not the active one ($(screen_state))"
fi
report open-associates

# Picks an item of the grid's context menu (Insert, Update, Delete, Refresh) by its position,
# with the Menu key and the arrows: the browse's toolbar buttons take no focus.
open_from_menu() {
    local downs=$1
    key Menu
    sleep 0.4
    # shellcheck disable=SC2046
    key $(printf 'Down %.0s' $(seq "$downs")) Return
}

# 3b. A record form left after typing asks before the typing is thrown away: No, the default
# (Enter), keeps the form with what was typed, so that Esc asks again; Yes (Tab onto it, Space)
# closes it and nothing is stored. A form nobody typed into closes at once.
discard_changes() {
    open_from_menu 1
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Menu key, Down, Enter on the grid did not open the insert form ($(screen_state))"
        return
    fi
    type_text "ANA"
    key Escape
    if ! wait_for "$DISCARD" 1 4; then
        fail "Esc after typing did not ask whether to discard the changes ($(screen_state))"
        return
    fi
    shot discard-question
    key Return
    if ! wait_for "$MEMBERS" 2 4; then
        fail "No did not leave the form open ($(screen_state))"
        return
    fi
    key Escape
    if ! wait_for "$DISCARD" 1 4; then
        fail "after No the form no longer held what was typed: Esc asked nothing ($(screen_state))"
        return
    fi
    key Tab
    key space
    wait_for "$MEMBERS" 1 4 || fail "Yes did not close the form ($(screen_state))"
    [[ $(sql "SELECT count(*) FROM Associate") == 0 ]] || fail "the discarded record was stored"
    open_from_menu 1
    if wait_for "$MEMBERS" 2 5; then
        key Escape
        wait_for "$MEMBERS" 1 3 || fail "an untouched form did not close at once on Esc ($(screen_state))"
    else
        fail "the insert form did not open a second time ($(screen_state))"
    fi
}
discard_changes
report discard-changes

# 4. The first associate: every field of every page typed.
insert_first() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    open_from_menu 1
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Menu key, Down, Enter on the grid did not open the insert form ($(screen_state))"
        return
    fi
    # Registration: the combos start with no gender and "Uninformed" blood type.
    type_text "Maria Aparecida da Silva"
    key Return
    key Down Down # Female
    key Return
    type_text "15/11/1950"
    key Return
    key Down Down Down # AB+
    key Return
    type_text "MG-12.345.678"
    key Return
    type_text "12345678909"
    key Return # onto Active, which stays checked
    key Return
    type_text "01/03/2024"
    shot insert-first-registration
    key ctrl+Tab
    # Address: City, UF and Cep come with defaults, typed over.
    key Down Down # Avenue
    key Return
    type_text "Rua das Flores"
    key Return
    type_text "123-A"
    key Return
    type_text "Apto 4"
    key Return
    type_text "Centro"
    key Return
    key ctrl+a
    type_text "Belo Horizonte"
    key Return
    key Up Up Up Up Up Up Up Up # from RJ-Rio de Janeiro up to MG-Minas Gerais
    key Return
    key ctrl+a
    type_text "30110012"
    shot insert-first-address
    key ctrl+Tab
    # Phone
    type_text "31"
    key Return
    type_text "32221234"
    key Return
    type_text "31"
    key Return
    type_text "987654321"
    key Return
    type_text "5550001"
    key Return
    type_text "VoipCom"
    key Return
    type_text "maria.silva@example.com"
    shot insert-first-phone
    key Return # onto Save
    press_enter_on_button Save "$MEMBERS" 1
    check_row "$COLUMNS_ALL" "Name='Maria Aparecida da Silva'" \
        "Maria Aparecida da Silva|2|1950-11-15|4|MG-12.345.678|12345678909|1|2024-03-01|3|Rua das Flores|123-A|Apto 4|Centro|Belo Horizonte|12|30110012|31|32221234|31|987654321|5550001|VoipCom|maria.silva@example.com"
    local n
    n=$(sql "SELECT count(*) FROM Associate")
    [[ $n == 1 ]] || fail "expected 1 associate in the file, found $n"
}
insert_first
clear_messages
report insert-first

# 5. The second associate; the lists are opened with Alt+Down, and Esc in an open list closes
# the list alone.
insert_second() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    open_from_menu 1
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Menu key, Down, Enter on the grid did not open the insert form ($(screen_state))"
        return
    fi
    type_text "Joao Pereira Lima"
    key Return
    key alt+Down
    sleep 0.3
    key Escape
    # Any further key would land on the browse if Esc had closed the form.
    if [[ $(visible "$MEMBERS") -ne 2 ]]; then
        fail "Esc in the open Gender list closed the form ($(screen_state))"
        return
    fi
    key Down # Male
    key Return
    type_text "03/07/1948"
    key Return
    key alt+Down
    sleep 0.3
    key Down Down Down Down Down Down Down Return # O+, picked in the open list
    key Return
    type_text "12.345.678-9"
    key Return
    type_text "98765432100"
    key Tab
    key space # not active
    key Tab
    type_text "10/01/2025"
    shot insert-second-registration
    key ctrl+Tab
    key Down Down Down Down Down Down # Road
    key Return
    type_text "Estrada Velha"
    key Return
    type_text "45"
    key Return
    type_text "Casa 2"
    key Return
    type_text "Jardim America"
    key Return
    key ctrl+a
    type_text "Contagem"
    key Return
    key Down Down Down Down Down Down Down # from RJ-Rio de Janeiro down to SP-Sao Paulo
    key Return
    key ctrl+a
    type_text "01310100"
    shot insert-second-address
    key ctrl+Tab
    type_text "11"
    key Return
    type_text "33334444"
    key Return
    type_text "11"
    key Return
    type_text "912345678"
    key Return
    type_text "5550002"
    key Return
    type_text "FoneNet"
    key Return
    type_text "joao.lima@example.org"
    shot insert-second-phone
    key Return
    press_enter_on_button Save "$MEMBERS" 1
    check_row "$COLUMNS_ALL" "Name='Joao Pereira Lima'" \
        "Joao Pereira Lima|1|1948-07-03|8|12.345.678-9|98765432100|0|2025-01-10|7|Estrada Velha|45|Casa 2|Jardim America|Contagem|27|01310100|11|33334444|11|912345678|5550002|FoneNet|joao.lima@example.org"
    local n
    n=$(sql "SELECT count(*) FROM Associate")
    [[ $n == 2 ]] || fail "expected 2 associates in the file, found $n"
}
insert_second
clear_messages
report insert-second

MARIA_CHANGED="Maria Aparecida da Silva|2|1950-11-15|4|MG-12.345.678|12345678909|1|2024-03-01|3|Rua das Flores|123-A|Apto 4|Centro|Belo Horizonte|12|30110012|31|32221234|31|988887777|5550001|VoipCom|maria.silva@example.com"
JOAO="Joao Pereira Lima|1|1948-07-03|8|12.345.678-9|98765432100|0|2025-01-10|7|Estrada Velha|45|Casa 2|Jardim America|Contagem|27|01310100|11|33334444|11|912345678|5550002|FoneNet|joao.lima@example.org"

# 6 and 7. The first associate searched for (in small letters, by a prefix), then changed. The
# grid is ordered by name, so the reload after the second insert selects Joao: the change lands
# on Maria only if the search found her, and that is how the search is judged.
search_first() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    key Tab # from the grid to the search box
    type_text "maria aparecida"
    key Return
    sleep 0.5
    if [[ $(visible "$T_SEARCH") -ne 0 ]]; then
        fail "the search answered 'Search not found'"
        key Return
    fi
}

change_first() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    key Return # on the grid's selected row
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Enter on the grid did not open the change form ($(screen_state))"
        return
    fi
    # From Full Name to the Phone page; the second Ctrl+Tab is pressed on the Backyard list.
    # Its boxes lead to Save with Enter alone.
    key ctrl+Tab
    key ctrl+Tab
    key Return Return Return # DDD Phone, Phone, DDD Celular: on to the mobile number
    key ctrl+a
    type_text "988887777"
    key Return Return Return # Voip number, Voip operator, on to E-mail
    key Return               # onto Save
    shot change-first-form
    press_enter_on_button Save "$MEMBERS" 1
    check_row "$COLUMNS_ALL" "Name='Maria Aparecida da Silva'" "$MARIA_CHANGED"
    check_row "$COLUMNS_ALL" "Name='Joao Pereira Lima'" "$JOAO"
}

search_first
search_error=$step_error
step_error=""
shot search-first
change_first
clear_messages
shot change-first
if [[ -z $search_error && $(sql "SELECT Celular FROM Associate WHERE Name='Joao Pereira Lima'") == "988887777" ]]; then
    search_error="Enter on the grid after the search changed Joao, not Maria: the search did not select her"
fi
verdict search-first "$search_error"
verdict change-first "$step_error"
step_error=""

# 8. The second associate found the same way, and deleted from the grid's context menu.
delete_second() {
    local maria
    maria=$(sql "SELECT $COLUMNS_ALL FROM Associate WHERE Name='Maria Aparecida da Silva'")
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    key Tab # from the grid to the search box
    key ctrl+a
    type_text "joao"
    key Return
    sleep 0.5
    if [[ $(visible "$T_SEARCH") -ne 0 ]]; then
        fail "the search for joao answered 'Search not found'"
        key Return
        return
    fi
    open_from_menu 3 # Insert, Update, Delete
    if ! wait_for "$T_DELETE" 1 5; then
        fail "Menu key, Delete did not ask 'Really DELETE registry?' ($(screen_state))"
        return
    fi
    key Return # Yes
    if ! wait_for "$MEMBERS" 1 5; then
        fail "the browse did not come back after the delete ($(screen_state))"
    fi
    local left
    left=$(sql "SELECT Name FROM Associate")
    [[ $left == "Maria Aparecida da Silva" ]] ||
        fail "expected only Maria Aparecida da Silva left in the file, found '${left//$'\n'/, }'"
    # The record kept is as it was before the delete, whatever the change step left in it.
    check_row "$COLUMNS_ALL" "Name='Maria Aparecida da Silva'" "$maria"
}
delete_second
clear_messages
report delete-second

# 8b. The quick filter comes after the search box and its button. Typed into, it keeps the rows
# that hold the text, blind to accents and case: "jó" keeps none of Maria's (Enter on the empty
# list then asks to select a record), "APARECÍDA" keeps hers, and Enter, Enter opens it.
quick_filter() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    key Tab Tab Tab # grid, search box, Search, filter
    type_text "jó"
    key Return Return # to the list, then Update on it
    sleep 0.5
    if [[ $(active_title) =~ $MEMBERS ]]; then
        fail "Enter on the list filtered by 'jó' asked nothing: the filter kept a row"
    else
        shot filter-none
        key Return
    fi
    wait_for "$MEMBERS" 1 3 || fail "the browse did not come back ($(screen_state))"
    key Tab Tab Tab
    key ctrl+a
    type_text "APARECÍDA"
    key Return Return
    if wait_for "$MEMBERS" 2 5; then
        shot filter-one
        key Escape
        wait_for "$MEMBERS" 1 3 || fail "Esc did not close the change form ($(screen_state))"
    else
        fail "Enter on the list filtered by 'APARECÍDA' did not open Maria's record ($(screen_state))"
    fi
}
quick_filter
clear_messages
report quick-filter

# 8b. The list as filtered, printed to PDF from its preview (Ctrl+P, Alt+D for Save as PDF, the
# file's name typed), then exported to CSV with the options as offered (Ctrl+E; semicolons, the
# UTF-8 mark): both hold Maria, and the PDF says which filter made the list.
print_and_export() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return
    fi
    key ctrl+p
    if ! wait_for "$T_PRINT" 1 10; then
        fail "Ctrl+P in the browse did not open the print preview ($(screen_state))"
        return
    fi
    shot print-preview
    key "$KEY_PDF"
    if wait_for "$T_SAVE_PDF" 1 10; then
        type_text "$work/members.pdf"
        key Return
        wait_for "$T_SAVE_PDF" 1 20 && key Return # the message that it was saved
        wait_for "$T_PRINT" 1 5 || fail "the preview did not come back ($(screen_state))"
    else
        fail "Alt+D in the preview did not ask where to save the PDF ($(screen_state))"
    fi
    key Escape
    wait_for "$MEMBERS" 1 5 || fail "Esc did not close the preview ($(screen_state))"
    local text
    text=$(pdftotext -layout "$work/members.pdf" - 2>&1)
    [[ $text == *"Maria Aparecida"* && $text == *"$PDF_FILTERED"* && $text == *"$PDF_PAGES"* ]] ||
        fail "the PDF does not hold the filtered list: $(head -c 300 <<<"$text")"
    # Every column head printed whole, none cut short with "…"; the blood type (health data) left
    # out, as nobody asked for it.
    [[ $text != *"$PDF_SENSITIVE"* ]] || fail "the PDF holds the sensitive column '$PDF_SENSITIVE' unasked"
    local head heads
    IFS='|' read -r -a heads <<<"$PDF_HEADS"
    for head in "${heads[@]}"; do
        [[ $text == *"$head"* ]] || fail "the PDF's column head '$head' is not printed whole"
    done
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/members.pdf" "$shots/keyboard-print-list-page" 2>/dev/null ||
        fail "pdftoppm could not render the PDF"

    key ctrl+e
    if ! wait_for "$T_EXPORT" 1 10; then
        fail "Ctrl+E in the browse did not open the export's options ($(screen_state))"
        return
    fi
    shot export
    key Tab Tab Tab # past the separators, the mark and the sensitive data (left out), onto Export
    press_enter_on_button Export "$T_EXPORT_TO" 1 || return
    type_text "$work/members.csv"
    key Return
    wait_for "$T_EXPORT" 1 20 && key Return # the message that it was written
    wait_for "$MEMBERS" 1 5 || fail "the browse did not come back after the export ($(screen_state))"
    local csv
    csv=$(cat "$work/members.csv" 2>&1)
    [[ $csv == $'\xef\xbb\xbf'"$CSV_HEADS"* ]] || fail "the CSV does not start with the mark and the captions: ${csv:0:80}"
    [[ $(grep -c $'\r$' "$work/members.csv") == 2 && $csv == *"$CSV_ROW"* ]] ||
        fail "the CSV does not hold the caption line and Maria's alone: $csv"
}
print_and_export
clear_messages
report print-and-export

# 9. Esc leaves the browse.
if wait_for "$MEMBERS" 1 3; then
    key Escape
    if ! wait_for "$MAIN" 1 4; then
        fail "Esc did not close the browse ($(screen_state))"
        key Escape # so that the steps after this one can still be tried
        wait_for "$MAIN" 1 4 && fail "a second Esc did"
    fi
else
    fail "the browse is not the active window ($(screen_state))"
fi
report close-browse

# 10. Backups is the fourth toolbar button; the focus is back on Associates. Enter opens its menu,
# and its third item checks the register, which is in good order. The day's first backup was made
# at start-up.
if wait_for "$MAIN" 1 3; then
    key Tab Tab Tab
    key Return
    sleep 0.5
    key Down Down Down Return
    if wait_for "$T_CHECK" 1 10; then
        shot backups-check
        key Return
        wait_for "$MAIN" 1 5 || fail "Enter did not close the check's message ($(screen_state))"
    else
        fail "Enter, Down, Down, Down, Enter on Backups did not check the register ($(screen_state))"
    fi
    compgen -G "$work/run/Backups/KAVET_Idosos_*.Sqlite" >/dev/null || fail "no backup was made at start-up"
else
    fail "the main window is not the active one ($(screen_state))"
fi
report backups-check

# 10b. A backup saved elsewhere (a copy of the register on a pen drive, say) put back from the
# restore list's "Another file…" (Alt+A): the file's path typed into the file dialog, the file
# checked, the password typed under what the restore takes out; the register as it was is kept
# as a backup first, and the users stay.
restore_other_file() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    mkdir -p "$work/pendrive"
    sqlite3 "$db" ".backup '$work/pendrive/copy.Sqlite'"
    local before
    before=$(compgen -G "$work/run/Backups/KAVET_Idosos_*.Sqlite" | wc -l)
    key Return
    sleep 0.5
    key Down Down Return
    if ! wait_for "$T_RESTORE" 1 10; then
        fail "Enter, Down, Down, Enter on Backups did not open the restore list ($(screen_state))"
        return
    fi
    key "$KEY_OTHER_FILE"
    if ! wait_for "$T_RESTORE_FROM" 1 10; then
        fail "Alt+A on the restore list did not open the file dialog ($(screen_state))"
        return
    fi
    type_text "$work/pendrive/copy.Sqlite"
    shot restore-other-file
    key Return
    if ! wait_for "$T_RESTORE" 1 15; then
        fail "the chosen file did not reach the restore's confirmation ($(screen_state))"
        return
    fi
    shot restore-confirmation
    type_text "$PASSWORD"
    key Return
    sleep 1.5
    if ! wait_for "$T_RESTORE" 1 15; then
        fail "the restore did not end with its message ($(screen_state))"
        return
    fi
    key Return
    wait_for "$MAIN" 1 5 || fail "the restore's message did not close ($(screen_state))"
    [[ $(sql "SELECT Name FROM Associate") == "Maria Aparecida da Silva" && $(sql "SELECT Login FROM User") == ADMIN ]] ||
        fail "the register after the restore holds: $(sql "SELECT Name FROM Associate") / $(sql "SELECT Login FROM User")"
    (($(compgen -G "$work/run/Backups/KAVET_Idosos_*.Sqlite" | wc -l) == before + 1)) ||
        fail "the register as it was was not kept as a backup before the restore"
}
restore_other_file
report restore-other-file

# 10c. The Backups menu's fourth item moves the register to a database server: the address typed
# over the one offered, Enter onto OK and Enter; once copied, Yes keeps the register there from the
# next start.
move_to_server() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Return
    sleep 0.5
    key Down Down Down Down Return
    if ! wait_for "$T_MOVE" 1 10; then
        fail "Enter, Down four times, Enter on Backups did not ask for the server ($(screen_state))"
        return
    fi
    key ctrl+a
    type_text "$SERVER"
    shot move-to-server
    key Return # onto OK
    key Return
    sleep 1.5
    if ! wait_for "$T_MOVE" 1 20 || [[ $(visible "$QUESTION") -ne 0 ]]; then
        fail "the move did not end with its question ($(screen_state))"
        return
    fi
    shot move-to-server-done
    key Return # Yes: the server from the next start
    wait_for "$T_MOVE" 1 5 && key Return
    wait_for "$MAIN" 1 5 || fail "the move's messages did not close ($(screen_state))"
    [[ $(server_sql "SELECT count(*) FROM associate") == $(sql "SELECT count(*) FROM Associate") &&
        $(server_sql "SELECT login FROM \"user\"") == "ADMIN" ]] ||
        fail "the server does not hold the file's associates and user: $(server_sql "SELECT name FROM associate")"
    grep -qxF "register = $SERVER" "$work/run/KAVET_Idosos.settings" ||
        fail "the settings do not name the server: $(tr '\n' ' ' <"$work/run/KAVET_Idosos.settings")"
}
move_to_server
report move-to-server

# In the active window titled `shown`, `keys` open the print preview titled `preview`, which saves
# a PDF to `file` (Alt+D, the path typed, the message that it was saved dismissed); Esc closes the
# preview, then the window, back to the main window. `what` names the print in a failure's message.
print_to_pdf() {
    local keys=$1 shown=$2 preview=$3 file=$4 what=$5
    key "$keys"
    if wait_for "$preview" 1 10; then
        key "$KEY_PDF"
        if wait_for "$T_SAVE_PDF" 1 10; then
            type_text "$file"
            key Return
            wait_for "$T_SAVE_PDF" 1 20 && key Return
        else
            fail "Alt+D did not ask where to save $what ($(screen_state))"
        fi
        wait_for "$preview" 1 5 && key Escape
    else
        fail "$keys did not open the preview of $what ($(screen_state))"
    fi
    wait_for "$shown" 1 5 && key Escape
    wait_for "$MAIN" 1 5 || fail "Esc did not close the window of $what ($(screen_state))"
}

# From the main window, the Reports button holding the focus: Enter opens its menu, where the item
# `downs` places down shows `what` in the window titled `shown`; Ctrl+P prints it to `file` (see
# print_to_pdf). False (the failure told) when the report does not show.
print_report() {
    local downs=$1 what=$2 shown=$3 preview=$4 file=$5 name=$6
    key Return
    sleep 0.5
    # shellcheck disable=SC2046
    key $(printf 'Down %.0s' $(seq "$downs")) Return
    if ! wait_for "$shown" 1 10; then
        fail "Enter, Down $downs times, Enter on Reports did not show $what ($(screen_state))"
        return 1
    fi
    shot "report-$name"
    print_to_pdf ctrl+p "$shown" "$preview" "$file" "$what"
}

# 10a. Reports is the next toolbar button: its second item shows the members by age band, whose
# preview saves a PDF with the counts and the chart; Esc closes the preview, then the report.
reports() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab
    print_report 2 "the members by age band" "$T_AGES" "$T_PRINT_AGES" "$work/ages.pdf" age-bands || return
    local text
    text=$(pdftotext -layout "$work/ages.pdf" - 2>&1)
    # Maria, the one associate left, is counted once, whatever her age on the day of this run.
    [[ $text == *"$PDF_AGES_TITLE"* && $text == *"$PDF_AGES_CHART"* ]] &&
        grep -qE "^ *$PDF_TOTAL( +[0-9]+)* +1\$" <<<"$text" ||
        fail "the report's PDF does not hold its counts and chart: $(head -c 400 <<<"$text")"
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/ages.pdf" "$shots/keyboard-print-report-page" 2>/dev/null ||
        fail "pdftoppm could not render the report's PDF"
}
reports
report reports

# 10b. Settings is the next toolbar button: the minutes typed, the size chosen with the arrow
# keys, Save by Enter; the settings file beside the register holds them.
settings() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab
    press_enter_on_button Settings "$T_SETTINGS" 1 || return
    type_text "30"
    key Tab Down Down Tab Tab # the size box, 150 %, over the language onto Save
    shot settings
    press_enter_on_button Save "$MAIN" 1
    local saved
    saved=$(tr '\n' ' ' <"$work/run/KAVET_Idosos.settings" 2>/dev/null)
    [[ $saved == *"idle-lock-minutes = 30"*"interface-size = 150"* ]] ||
        fail "the settings file holds '$saved', not 30 minutes and 150 %"
}
settings
report settings

# 11. Block Program is the next toolbar button.
if wait_for "$MAIN" 1 3; then
    key Tab
    press_enter_on_button "Block Program" "$ACCESS" 1
else
    fail "the main window is not the active one ($(screen_state))"
fi
report lock

# 12. A wrong password is refused and the window stays; the right one unlocks it.
if wait_for "$ACCESS" 1 3; then
    type_text "wrong-pw"
    key Return
    if wait_for "$QUESTION" 1 5; then
        key Return
        wait_for "$ACCESS" 1 5 || fail "the lock window did not come back after the refusal ($(screen_state))"
    else
        fail "a wrong password did not bring up a refusal ($(screen_state))"
    fi
    # The refusal gives the box back with its text selected: typing replaces it.
    type_text "$PASSWORD"
    key Return
    wait_for "$MAIN" 1 5 || fail "the right password did not unlock the program ($(screen_state))"
    [[ $(visible "$ACCESS") -eq 0 ]] || fail "the lock window is still open ($(screen_state))"
else
    fail "no lock window to unlock ($(screen_state))"
fi
report unlock

# 13. A toolbar dragged by its gripper to the foot of the window stays in the top band: the
# band's pixels are the same before and after. The only mouse step; the focus stays put.
toolbar_drag() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    local wid X Y WIDTH HEIGHT SCREEN WINDOW
    wid=$(xdotool search --onlyvisible --name "$(x11_pattern "$MAIN")" 2>/dev/null | head -1)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local band="${WIDTH}x110+${X}+${Y}"
    import -window root -crop "$band" "$work/band-before.png" 2>/dev/null
    xdotool mousemove $((X + 5)) $((Y + 45)) mousedown 1
    sleep 0.3
    local i
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((X + 5 + i * WIDTH / 20)) $((Y + 45 + i * (HEIGHT - 90) / 8))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.8
    import -window root -crop "$band" "$work/band-after.png" 2>/dev/null
    local moved
    moved=$(compare -metric AE "$work/band-before.png" "$work/band-after.png" null: 2>&1)
    [[ $moved =~ ^[0-9]+$ ]] || fail "could not compare the toolbar band: $moved"
    ((${moved%%.*} < 200)) || fail "the toolbar band changed in $moved pixels after the drag"
}
toolbar_drag
report toolbar-drag

# 14. Exit is the button after Block Program, which keeps the focus once the lock closes.
# Yes to the exit question: the program must end, with exit code 0. False when it did not end.
answer_yes_to_exit() {
    key "${1:-Return}" # Yes, the default, or its access key
    local end=$((SECONDS + 10))
    while program_running && ((SECONDS < end)); do
        sleep 0.2
    done
    if program_running; then
        fail "the program is still running after Yes to the exit question ($(screen_state))"
        return 1
    fi
    wait "$app_pid"
    local code=$?
    app_pid=""
    ((code == 0)) || fail "the program ended with exit code $code"
}

exit_program() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab
    press_enter_on_button Exit "$QUESTION" 1 || return
    # The answers by their access keys, in the language shown: No keeps the program, Yes ends it.
    shot exit-question
    key "$KEY_NO"
    if ! wait_for "$MAIN" 1 4 || ! program_running; then
        fail "$KEY_NO (No) on the exit question did not leave the program running ($(screen_state))"
        return
    fi
    press_enter_on_button Exit "$QUESTION" 1 || return
    answer_yes_to_exit "$KEY_YES" || return
    # The session wrote: its last backup holds every associate of the register.
    local newest
    newest=$(find "$work/run/Backups" -name 'KAVET_Idosos_*.Sqlite' | sort | tail -1)
    if [[ -z $newest ]]; then
        fail "no backup at the end of the session"
    elif [[ $(sqlite3 "$newest" "SELECT count(*) FROM Associate") != $(sql "SELECT count(*) FROM Associate") ]]; then
        fail "the last backup ($newest) does not hold every associate of the register"
    fi
}
exit_program
report exit

# Starts the program again and logs in as `login`; false (the failure told) when the main window
# does not come.
start_session() {
    local login=$1 password=$2 log=$3
    (cd "$work/run" && LANG=$program_lang exec "$program" >"$work/$log" 2>&1) &
    app_pid=$!
    if ! wait_for "$ACCESS" 1 30; then
        fail "no login window on the server's register ($(screen_state))"
        return 1
    fi
    type_text "$login"
    key Return
    type_text "$password"
    key Return # onto Ok
    press_enter_on_button Ok "$MAIN" 1
}

# Exit is `tabs` toolbar buttons after the one holding the focus; Yes (Enter) ends the program.
exit_session() {
    local tabs=$1
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return 1
    fi
    # shellcheck disable=SC2046
    key $(printf 'Tab %.0s' $(seq "$tabs"))
    press_enter_on_button Exit "$QUESTION" 1 || return 1
    answer_yes_to_exit
}

# Enter on the grid's selected row opens its change form; Ctrl+Tab twice turns to the Phone page,
# the second pressed on the Backyard list. False (the failure told) when the form does not open.
open_phone_page() {
    if ! wait_for "$MEMBERS" 1 3; then
        fail "the browse is not the active window ($(screen_state))"
        return 1
    fi
    key Return
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Enter on the grid did not open the change form ($(screen_state))"
        return 1
    fi
    key ctrl+Tab
    key ctrl+Tab
}

# 15. Started again, the program opens the register on the server its settings now name: the same
# login, the same list, and a change saved there, not in the file.
server_session() {
    start_session admin "$PASSWORD" program-server.log || return
    press_enter_on_button Associates "$MEMBERS" 1 || return
    shot server-list
    open_phone_page || return
    key Return Return Return
    key ctrl+a
    type_text "977776666"
    key Return Return Return
    key Return # onto Save
    press_enter_on_button Save "$MEMBERS" 1
    local there here
    there=$(server_sql "SELECT celular FROM associate WHERE name='Maria Aparecida da Silva'")
    here=$(sql "SELECT Celular FROM Associate WHERE Name='Maria Aparecida da Silva'")
    [[ $there == "977776666" ]] || fail "the server holds '$there' as Maria's mobile, not 977776666"
    [[ $here == "988887777" ]] || fail "the file was changed too: it holds '$here' as Maria's mobile"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the browse ($(screen_state))"
}
server_session
report server-session

# 16. Users is the third toolbar button. Two users typed into the User form over its browse, each
# with the role chosen by the arrow keys (Up, Up reaches Administrator at the top, whatever the
# form offers; Down from there goes one role on), Enter onto Save and Enter; the server holds both
# users with their roles, and their passwords as hashes.
CLERK_PASSWORD='Clerk-2024x'
READER_PASSWORD='Reader-2024x'
add_user() {
    local login=$1 password=$2 role_keys=$3
    open_from_menu 1
    if ! wait_for "$USERS" 2 5; then
        fail "Menu key, Down, Enter on the users' grid did not open the User form ($(screen_state))"
        return 1
    fi
    type_text "$login"
    key Return
    type_text "$password"
    key Return
    type_text "$password"
    key Return # onto Role
    # shellcheck disable=SC2086
    key $role_keys
    shot "user-$login"
    key Return # onto Save
    press_enter_on_button Save "$USERS" 1
}

add_users() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab Tab # from Associates over Activities
    press_enter_on_button Users "$USERS" 1 || return
    add_user clerk "$CLERK_PASSWORD" "Up Up Down" || return
    add_user reader "$READER_PASSWORD" "Up Up Down Down" || return
    local roles hashes
    roles=$(server_sql "SELECT u.login || '=' || r.role FROM \"user\" u JOIN user_role r ON r.login = u.login ORDER BY u.login")
    [[ ${roles//$'\n'/ } == "ADMIN=1 CLERK=2 READER=3" ]] ||
        fail "the server holds the users and roles '${roles//$'\n'/ }', not ADMIN=1 CLERK=2 READER=3"
    hashes=$(server_sql "SELECT count(*) FROM \"user\" WHERE login IN ('CLERK', 'READER') AND password NOT IN ('$CLERK_PASSWORD', '$READER_PASSWORD') AND length(password) > 20")
    [[ $hashes == 2 ]] || fail "the new users' passwords are not stored as hashes"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the users' browse ($(screen_state))"
}
add_users
clear_messages
report add-users

# 16b. A second member, typed on the server as the first was on the file (what the register
# requires, the rest as offered), so that a class of one place has someone waiting. Her name
# comes after Maria's, so that the grid still opens on Maria's row.
ROSA="Rosa Helena Campos"
add_second_member() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key shift+Tab shift+Tab # from Users back over Activities to Associates
    press_enter_on_button Associates "$MEMBERS" 1 || return
    open_from_menu 1
    if ! wait_for "$MEMBERS" 2 5; then
        fail "Menu key, Down, Enter on the grid did not open the insert form ($(screen_state))"
        return
    fi
    type_text "$ROSA"
    key Return
    key Down Down # Female
    key Return
    type_text "22/04/1952"
    key Return Return # over the blood type, "Uninformed"
    type_text "SP-98.765.432"
    key Return
    type_text "98765432100"
    key ctrl+Tab
    key Return # the backyard as offered
    type_text "Rua do Ouvidor"
    key Return Return Return # the number and the complement left empty
    type_text "Centro"
    key ctrl+Tab
    key Return Return Return Return Return Return Return # over every phone, onto Save
    press_enter_on_button Save "$MEMBERS" 1
    [[ $(server_sql "SELECT count(*) FROM associate WHERE name='$ROSA'") == 1 ]] ||
        fail "the server holds no '$ROSA': $(server_sql "SELECT name FROM associate")"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the browse ($(screen_state))"
}
add_second_member
clear_messages
report second-member

# 16c. Activities is the button after Associates. Its list's context menu adds the activity; Enter
# opens it again and Ctrl+Tab turns to its classes, whose list takes Insert: the class's form comes
# over it with the activity fixed, a weekday (today's, so that today's sheet is of a session the
# class holds) ticked with Space, one place.
CLASS_NAME="Vozes da Tarde"
add_class() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab # from Associates to Activities
    press_enter_on_button Activities "$T_ACTIVITIES" 1 || return
    open_from_menu 1
    if ! wait_for "$T_ACTIVITIES" 2 5; then
        fail "Menu key, Down, Enter on the activities' grid did not open the insert form ($(screen_state))"
        return
    fi
    type_text "Coral"
    key Return # onto Save
    press_enter_on_button Save "$T_ACTIVITIES" 1 || return
    key Return # on the grid's row, the activity just added
    if ! wait_for "$T_ACTIVITIES" 2 5; then
        fail "Enter on the activities' grid did not open Coral's form ($(screen_state))"
        return
    fi
    key ctrl+Tab
    key Insert
    if ! wait_for "$T_CLASSES" 1 5; then
        fail "Insert on the page of classes did not open a class's form ($(screen_state))"
        return
    fi
    local weekday
    weekday=$(date +%u) # 1 is Monday, the first box
    # The keys start in the class's name: the activity, fixed, is passed over.
    type_text "$CLASS_NAME"
    key Return
    # From Monday's box on to today's, ticked, then on over the rest of the week to the time.
    local i
    for ((i = 1; i < weekday; i++)); do key Return; done
    key space
    for ((i = weekday; i <= 7; i++)); do key Return; done
    type_text "1430"
    key Return
    type_text "Salao Paroquial"
    key Return Return # the instructor left empty
    key ctrl+a
    type_text "1"
    key Return Return # the start as offered (today), on to the end, left open
    shot class-form
    key Return # onto Save
    press_enter_on_button Save "$T_ACTIVITIES" 2 || return
    local stored
    stored=$(server_sql "SELECT a.actv_description, c.class_name, c.class_time, c.place, c.capacity FROM activity_class c JOIN activity_table a ON a.actv_cod = c.actv_cod")
    [[ ${stored,,} == "coral|${CLASS_NAME,,}|14:30|salao paroquial|1" ]] ||
        fail "the server holds the class '$stored', not Coral's '$CLASS_NAME' at 14:30 in the Salao Paroquial, of one place"
    local days expected=""
    days=$(server_sql "SELECT week_mon, week_tue, week_wed, week_thu, week_fri, week_sat, week_sun FROM activity_class")
    days=${days//t/1} days=${days//f/0}
    for ((i = 1; i <= 7; i++)); do expected+="${expected:+|}$((i == weekday))"; done
    [[ $days == "$expected" ]] || fail "the class meets on '$days' (Monday to Sunday), not on today's weekday alone"
}
add_class
report add-class

# 16d. Enter on the class opens it; its page of members takes Insert, and the enrolment's form
# wants the member's matriculation alone (her name shows beside it), the class fixed, from today.
# The class is full after Maria: Rosa is told she waits, and waits.
enrol() {
    local matricula=$1 waits=$2
    key Insert
    if ! wait_for "$T_ENROLMENTS" 1 5; then
        fail "Insert on the class's members did not open an enrolment's form ($(screen_state))"
        return 1
    fi
    type_text "$matricula"
    sleep 0.3
    shot "enrolment-$matricula"
    key Return Return Return # since today, until left open, the state as offered
    key Return # onto Save
    if ((waits)); then
        press_enter_on_button Save "$QUESTION" 1 || return 1
        shot waiting-list
        key Return
    else
        key Return
    fi
    wait_for "$T_CLASSES" 1 5 || fail "the enrolment's form did not close on Save ($(screen_state))"
}

enrolments() {
    if ! wait_for "$T_CLASSES" 0 1 || ! wait_for "$T_ACTIVITIES" 2 1; then
        fail "Coral's form is not the active window ($(screen_state))"
        return
    fi
    key Return # on the list of classes
    if ! wait_for "$T_CLASSES" 1 5; then
        fail "Enter on the list of classes did not open the class ($(screen_state))"
        return
    fi
    # The keys start in the class's name; Ctrl+Tab turns to its members.
    key ctrl+Tab
    local maria rosa
    maria=$(server_sql "SELECT matricula FROM associate WHERE name='Maria Aparecida da Silva'")
    rosa=$(server_sql "SELECT matricula FROM associate WHERE name='$ROSA'")
    enrol "$maria" 0 || return
    enrol "$rosa" 1 || return
    local states
    states=$(server_sql "SELECT a.name || '=' || e.state FROM enrolment e JOIN associate a ON a.matricula = e.matricula ORDER BY e.enrol_cod")
    [[ ${states//$'\n'/,} == "Maria Aparecida da Silva=1,$ROSA=2" ]] ||
        fail "the server holds the enrolments '${states//$'\n'/,}', not Maria enrolled (1) and $ROSA waiting (2)"
    key Escape # the class
    wait_for "$T_ACTIVITIES" 2 4 || fail "Esc did not close the class's form ($(screen_state))"
    key Escape # Coral
    wait_for "$T_ACTIVITIES" 1 4 || fail "Esc did not close Coral's form ($(screen_state))"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the activities' browse ($(screen_state))"
}
enrolments
report enrolments

# 16e. The Reports menu's last item asks for the class (the one there is) and the day (today as
# offered), Enter on each; the sheet lists the members enrolled today, Maria alone, Space marks her
# and Ctrl+S saves with the window left open. Its "Month's sheet" button, by its access key, shows
# the month's sign-in sheet, saved as PDF from its preview; Esc closes each.
attendance_sheet() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    key Tab Tab Tab # from Activities over Users and Backups to Reports
    key Return
    sleep 0.5
    key Up Return # the last item
    if ! wait_for "$T_SHEET_DAY" 1 10; then
        fail "Enter, Up, Enter on Reports did not ask for the class and the day ($(screen_state))"
        return
    fi
    shot sheet-day
    key Return Return # the class, then the day as offered
    if ! wait_for "$T_SHEET" 1 10; then
        fail "Enter on the class and the day did not open the sheet ($(screen_state))"
        return
    fi
    key space
    key ctrl+s
    sleep 0.5
    shot sheet-saved
    [[ $(visible "$T_SHEET") -eq 1 ]] || fail "Ctrl+S closed the sheet ($(screen_state))"
    local marked
    marked=$(server_sql "SELECT s.session_date || '=' || a.name FROM attendance p JOIN class_session s ON s.session_cod = p.session_cod JOIN associate a ON a.matricula = p.matricula")
    [[ $marked == "$(date +%F)=Maria Aparecida da Silva" && $(server_sql "SELECT count(*) FROM class_session") == 1 ]] ||
        fail "the server holds the presences '${marked//$'\n'/,}' in $(server_sql "SELECT count(*) FROM class_session") sessions, not Maria's today in one"
    print_to_pdf "$KEY_MONTH_SHEET" "$T_SHEET" "$T_PRINT_SHEET" "$work/month.pdf" "the month's sheet"
    local text
    text=$(pdftotext -layout "$work/month.pdf" - 2>&1)
    [[ ${text,,} == *"${CLASS_NAME,,}"* && $text == *"Maria Aparecida da Silva"* && $text != *"$ROSA"* ]] ||
        fail "the month's sheet does not name the class and Maria alone: $(head -c 400 <<<"$text")"
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/month.pdf" "$shots/keyboard-print-month-sheet" 2>/dev/null ||
        fail "pdftoppm could not render the month's sheet"
}
attendance_sheet
report attendance-sheet

# 16f. The Reports menu's fourth item shows the month's attendance per activity; its preview saves
# Coral's line, one presence.
attendance_report() {
    if ! wait_for "$MAIN" 1 3; then
        fail "the main window is not the active one ($(screen_state))"
        return
    fi
    print_report 4 "the attendance per activity" "$T_ATTENDANCE" "$T_PRINT_ATTENDANCE" "$work/attendance.pdf" \
        attendance || return
    local text
    text=$(pdftotext -layout "$work/attendance.pdf" - 2>&1)
    # The class's line: one place, one session, one presence, one member.
    grep -qE "^ *Coral +$CLASS_NAME +1 +1 +1 +1 " <<<"$text" ||
        fail "the report's PDF does not hold Coral's class with one presence: $(head -c 600 <<<"$text")"
}
attendance_report
report attendance-report


# The focus is back on Reports: Settings, Block Program, Exit.
exit_session 3
report server-exit

# The idle lock's minutes, written into the settings before a start (the program reads them then).
set_idle_minutes() {
    local settings="$work/run/KAVET_Idosos.settings"
    if grep -q '^idle-lock-minutes = ' "$settings" 2>/dev/null; then
        sed -i "s/^idle-lock-minutes = .*/idle-lock-minutes = $1/" "$settings"
    else
        echo "idle-lock-minutes = $1" >>"$settings"
    fi
}

# 17. A Clerk's session. Tab skips the Users button the role lacks, so Tab, Tab, Enter opens the
# Backups menu, where the Administrator's way to the restore (Down, Down, Enter) restores nothing;
# the associates' context menu offers no Delete, and the row stays.
clerk_commands() {
    start_session clerk "$CLERK_PASSWORD" program-clerk.log || return
    key Tab Tab
    key Return
    sleep 0.5
    if [[ $(visible "$USERS") -ne 0 ]]; then
        fail "Tab, Tab, Enter opened the users' browse for a Clerk ($(screen_state))"
        key Escape
        return
    fi
    shot clerk-backups-menu
    key Down Down Return
    sleep 1
    [[ $(visible "$T_RESTORE") -eq 0 ]] || fail "the Backups menu's restore opened for a Clerk ($(screen_state))"
    # Whatever that Enter reached instead (the check's message, or the menu left open) is closed.
    local title
    for _ in 1 2 3; do
        title=$(active_title)
        [[ $title =~ $MAIN ]] && break
        [[ $title =~ $T_CHECK ]] && key Return || key Escape
        sleep 0.5
    done
    if ! wait_for "$MAIN" 1 5; then
        fail "the main window did not come back ($(screen_state))"
        return
    fi
    key shift+Tab shift+Tab # from Backups back to Associates
    press_enter_on_button Associates "$MEMBERS" 1 || return
    local before
    before=$(server_sql "SELECT count(*) FROM associate")
    open_from_menu 3 # Insert, Update, Delete
    sleep 1
    if [[ $(visible "$T_DELETE") -ne 0 ]]; then
        fail "the context menu's Delete asked to delete for a Clerk"
        key "$KEY_NO"
    fi
    clear_messages
    [[ $(server_sql "SELECT count(*) FROM associate") == "$before" && $before -ge 1 ]] ||
        fail "the Clerk's Delete changed the associates: $before before, $(server_sql "SELECT count(*) FROM associate") after"
    wait_for "$MEMBERS" 1 3 || fail "the browse is not the active window ($(screen_state))"
}
set_idle_minutes 1
clerk_commands
report clerk-commands

# 18. The Clerk's change form, a word typed into it and not saved, and the program left alone
# until the idle lock (one minute, the least the settings take) locks it. Every pixel of the screen
# outside the lock window is the cover's plain colour; the password typed, the form is back with
# the word, and saving it stores it.
LOCK_WORD='Girassol'
COVER_COLOUR='#475987' # ui/LockCover.cpp: the main window's own background
locked_cover() {
    open_phone_page || return
    key Return Return Return Return Return # on to the Voip operator
    key ctrl+a
    type_text "$LOCK_WORD"
    shot clerk-form-before-lock
    if ! wait_for "$ACCESS" 1 80; then
        fail "the idle lock did not lock the program after a minute ($(screen_state))"
        return
    fi
    # The lock window's rectangle takes in the window manager's frame around it, which is the
    # lock's own too: the frame is the lock's ancestor just under the root window.
    local wid top tree parent root info X Y WIDTH HEIGHT border
    wid=$(xdotool search --onlyvisible --name "$(x11_pattern "$ACCESS")" 2>/dev/null | head -1)
    top=$wid
    for _ in 1 2 3 4 5; do
        tree=$(xwininfo -tree -id "$top" 2>/dev/null)
        parent=$(sed -nE 's/^ *Parent window id: (0x[0-9a-f]+).*/\1/p' <<<"$tree")
        root=$(sed -nE 's/^ *Root window id: (0x[0-9a-f]+).*/\1/p' <<<"$tree")
        [[ -z $parent || $parent == "$root" ]] && break
        top=$parent
    done
    info=$(xwininfo -id "$top" 2>&1)
    X=$(sed -nE 's/^ *Absolute upper-left X: *(-?[0-9]+)$/\1/p' <<<"$info")
    Y=$(sed -nE 's/^ *Absolute upper-left Y: *(-?[0-9]+)$/\1/p' <<<"$info")
    WIDTH=$(sed -nE 's/^ *Width: *([0-9]+)$/\1/p' <<<"$info")
    HEIGHT=$(sed -nE 's/^ *Height: *([0-9]+)$/\1/p' <<<"$info")
    border=$(sed -nE 's/^ *Border width: *([0-9]+)$/\1/p' <<<"$info")
    if [[ -z $X || -z $Y || -z $WIDTH || -z $HEIGHT || -z $border ]]; then
        fail "could not read the lock window's place: $info"
        return
    fi
    # Absolute X and Y are inside the X border, which the sizes leave out.
    X=$((X - border)) Y=$((Y - border)) WIDTH=$((WIDTH + 2 * border)) HEIGHT=$((HEIGHT + 2 * border))
    import -window root "$shots/keyboard-locked.png" 2>/dev/null
    convert "$shots/keyboard-locked.png" -fill "$COVER_COLOUR" \
        -draw "rectangle $X,$Y $((X + WIDTH - 1)),$((Y + HEIGHT - 1))" \
        "$work/locked-outside.png"
    local size others
    size=$(identify -format '%wx%h' "$work/locked-outside.png" 2>&1)
    # A lock window as large as the screen would leave nothing to look at.
    ((WIDTH * HEIGHT * 4 < ${size%x*} * ${size#*x})) ||
        fail "the lock window (${WIDTH}x${HEIGHT}) takes a quarter of the screen ($size) or more"
    convert -size "$size" "xc:$COVER_COLOUR" "$work/cover.png"
    others=$(compare -metric AE "$work/locked-outside.png" "$work/cover.png" null: 2>&1)
    if [[ ! $others =~ ^[0-9]+$ ]]; then
        fail "could not compare the locked screen with the cover's colour: $others"
    elif ((others != 0)); then
        fail "$others pixels outside the lock window (${WIDTH}x${HEIGHT}+${X}+${Y}) are not the cover's colour: $(convert "$work/locked-outside.png" -format %c histogram:info:- | grep -v "$COVER_COLOUR" | sort -rn | head -3 | tr -s ' \n' ' ')"
    fi
    type_text "$CLERK_PASSWORD"
    key Return
    if ! wait_for "$MEMBERS" 2 5; then
        fail "the password did not give the change form back ($(screen_state))"
        return
    fi
    shot clerk-form-after-lock
    key Return # on to E-mail
    key Return # onto Save
    press_enter_on_button Save "$MEMBERS" 1
    local stored
    stored=$(server_sql "SELECT op_voip FROM associate WHERE name='Maria Aparecida da Silva'")
    [[ $stored == "$LOCK_WORD" ]] ||
        fail "the server holds '$stored' as Maria's Voip operator, not the word typed before the lock"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the browse ($(screen_state))"
}
locked_cover
clear_messages
report locked-cover

# The focus is back on Associates; Users and Settings are not offered: Activities, Backups,
# Reports, Block Program, Exit.
exit_session 5
report clerk-exit

# 19. A Reader's session: Ctrl+P and Ctrl+E in the browse are refused with a message, and no
# preview or export opens; the context menu's Insert opens no form; Enter opens Maria's form, where
# a number typed over and Enter to the end stores nothing, as Save is not offered.
reader_session() {
    set_idle_minutes 30
    start_session reader "$READER_PASSWORD" program-reader.log || return
    press_enter_on_button Associates "$MEMBERS" 1 || return
    local refused shortcut opens name
    for refused in "ctrl+p|$T_PRINT|print" "ctrl+e|$T_EXPORT|export"; do
        IFS='|' read -r shortcut opens name <<<"$refused"
        key "$shortcut"
        if wait_for "$QUESTION" 1 5; then
            shot "reader-$name-refused"
            key Return
        else
            fail "$shortcut in a Reader's browse brought no refusal ($(screen_state))"
        fi
        [[ $(visible "$opens") -eq 0 ]] || fail "$shortcut opened '$opens' for a Reader"
        wait_for "$MEMBERS" 1 4 || fail "the browse did not come back after $shortcut ($(screen_state))"
    done
    local before maria
    before=$(server_sql "SELECT count(*) FROM associate")
    maria=$(server_sql "SELECT * FROM associate WHERE name='Maria Aparecida da Silva'")
    open_from_menu 1 # Insert
    sleep 1
    if [[ $(visible "$MEMBERS") -ne 1 ]]; then
        fail "the context menu's Insert opened a form for a Reader"
    fi
    clear_messages
    open_phone_page || return
    key Return Return Return
    key ctrl+a
    type_text "955554444"
    key Return Return Return
    key Return # on the last field: where Save would come
    sleep 0.5
    shot reader-form
    # Whatever Enter brought (the refusal, or nothing) leaves the form as it was.
    [[ $(active_title) =~ $QUESTION ]] && key Return
    [[ $(visible "$MEMBERS") -eq 2 ]] || fail "Enter on the last field closed a Reader's form ($(screen_state))"
    [[ $(server_sql "SELECT count(*) FROM associate") == "$before" &&
        $(server_sql "SELECT * FROM associate WHERE name='Maria Aparecida da Silva'") == "$maria" ]] ||
        fail "a Reader's typing and Enter changed the register: $(server_sql "SELECT name, celular FROM associate")"
    # The number typed back as it was, the form holds no change and Esc closes it at once (a Yes to
    # the question about discarding would close two windows at once, after which the window
    # manager sometimes leaves no window active).
    key shift+Tab shift+Tab shift+Tab shift+Tab # from Cancel over E-mail and Voip, back to the mobile
    key ctrl+a
    type_text "977776666"
    key Escape
    if wait_for "$DISCARD_UPDATE" 1 1; then
        fail "Shift+Tab four times from Cancel did not reach the mobile number: Esc asked about a change"
        key Tab
        key space
    fi
    wait_for "$MEMBERS" 1 4 || fail "the Reader's form did not close ($(screen_state))"
    key Escape
    wait_for "$MAIN" 1 4 || fail "Esc did not close the browse ($(screen_state))"
}
reader_session
clear_messages
report reader-session

exit_session 5
report reader-exit

((failures == 0))
