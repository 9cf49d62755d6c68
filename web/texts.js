// Every text of the page, in English and in Italian, from this one table;
// the programs' own output is never translated. Elements of the page name
// their text by key: data-text (the text), data-html (text with markup,
// from this table only), data-label (the accessible name).

export const LANGUAGES = ['en', 'it'];

export const TEXTS = {
  en: {
    title: 'Mostrabyte and Preparadati',
    intro: 'How values lie in a file as bytes. <b>Preparadati</b> writes nine small ' +
      'sample data files into the current folder; <b>Mostrabyte</b> shows one of them ' +
      'read again and again as another type. Both run here, in your browser, as they ' +
      'would in a console: nothing is sent anywhere.',
    language: 'Language',
    generator: 'Preparadati',
    viewer: 'Mostrabyte',
    commands: 'Commands',
    generatorHint: 'writes the nine sample files',
    runSelection: 'Run',
    runSelectionLabel: 'Run Mostrabyte with the chosen selection',
    anyArgument: 'Mostrabyte, any argument',
    runArgument: 'Run',
    runArgumentLabel: 'Run Mostrabyte with this argument',
    argumentHint: 'read as atoi reads it: 0 shows the usage text',
    console: 'Console',
    standardOutput: 'Standard output',
    exitStatus: 'Exit status:',
    noStatusYet: 'none yet',
    standardError: 'Standard error:',
    folder: 'Current folder',
    folderCaption: 'Files in the current folder',
    fileColumn: 'File',
    bytesColumn: 'Bytes',
    actionsColumn: 'Actions',
    noFiles: 'The folder is empty. Press <b>Preparadati</b>, or put a file of your own there.',
    ownFile: 'A file of your own',
    named: 'named',
    upload: 'Put it in the folder',
    download: 'Download',
    downloadLabel: 'Download {name}',
    remove: 'Remove',
    removeLabel: 'Remove {name}',
    asciiOnly: 'the page takes arguments in ASCII characters only, as typed in a console.',
    generatorLabel: 'Run Preparadati',
    stop: 'Stop',
    stopLabel: 'Stop the program that runs',
    running: 'Running {command} …',
    jumps: 'Go to a part of the output',
    top: 'Top',
    end: 'End',
    jumpLabel: 'Go to {part}',
    copy: 'Copy',
    copyLabel: 'Copy standard output',
    copied: 'Standard output copied: {size} bytes.',
    copyTooLarge: 'This output is {size}: too large to copy. Save it instead.',
    copyRefused: 'The browser did not let the page copy: select the output and copy it yourself, or save it.',
    save: 'Save',
    saveLabel: 'Save standard output as a text file',
    summary: '{command}: {lines} lines, exit status {status}.',
    summaryCut: '{command}: {lines} lines kept, the rest not written.',
    stopped: '{command} was stopped. The folder is as it was before it ran.',
    failed: '{command} could not run ({error}). The folder is as it was before it ran.',
    cutNote: 'The page keeps the first {limit} of a program\'s output: the program was stopped there, and what follows is not shown.',
    tooLarge: 'The dump of {file} will be up to {size}; the page keeps its first {limit}.',
    printTooLong: 'This output has {lines} lines, too many to print: save it instead.',
    refused: 'Not run: {reason}',
    uploaded: '{name} put in the folder: {size} bytes.',
    removed: '{name} removed from the folder.',
    uploadTooLarge: '{name} is {size}: the page holds files of up to {limit}. The folder is unchanged.',
    kept: 'The folder is kept in this browser\'s storage for the page, across reloads, and every tab of the page shares it.',
    notKept: 'This browser gives the page no storage: the folder is lost when the page is closed.',
    emptyFolder: 'Empty the folder',
    emptied: 'The folder is empty.',
    otherTab: 'The folder was changed in another tab of the page.',
    missingFeature: 'This browser lacks {feature}, which the page needs to run the programs. A newer browser will do.',
    footer: 'Mostrabyte and Preparadati, built for WebAssembly and run with ' +
      'browser_wasi_shim. MIT licence.',
  },
  it: {
    title: 'Mostrabyte e Preparadati',
    intro: 'Come i valori sono disposti, byte per byte, in un file. <b>Preparadati</b> ' +
      'scrive nove piccoli file di dati di esempio nella directory corrente; ' +
      '<b>Mostrabyte</b> ne mostra uno interpretato di volta in volta come dati di un ' +
      'tipo diverso. Entrambi funzionano qui, nel browser, come in una console: non ' +
      'viene inviato nulla a nessuno.',
    language: 'Lingua',
    generator: 'Preparadati',
    viewer: 'Mostrabyte',
    commands: 'Comandi',
    generatorHint: 'scrive i nove file di esempio',
    runSelection: 'Esegui',
    runSelectionLabel: 'Esegui Mostrabyte con la selezione scelta',
    anyArgument: 'Mostrabyte, un argomento qualsiasi',
    runArgument: 'Esegui',
    runArgumentLabel: 'Esegui Mostrabyte con questo argomento',
    argumentHint: 'letto come lo legge atoi: 0 mostra il messaggio d\'uso',
    console: 'Console',
    standardOutput: 'Standard output',
    exitStatus: 'Stato d\'uscita:',
    noStatusYet: 'nessuno per ora',
    standardError: 'Standard error:',
    folder: 'Directory corrente',
    folderCaption: 'I file della directory corrente',
    fileColumn: 'File',
    bytesColumn: 'Byte',
    actionsColumn: 'Azioni',
    noFiles: 'La directory è vuota. Premere <b>Preparadati</b>, oppure mettervi un ' +
      'proprio file.',
    ownFile: 'Un proprio file',
    named: 'con il nome',
    upload: 'Mettilo nella directory',
    download: 'Scarica',
    downloadLabel: 'Scarica {name}',
    remove: 'Rimuovi',
    removeLabel: 'Rimuovi {name}',
    asciiOnly: 'la pagina accetta solo argomenti in caratteri ASCII, come si scrivono in una console.',
    generatorLabel: 'Esegui Preparadati',
    stop: 'Ferma',
    stopLabel: 'Ferma il programma in esecuzione',
    running: 'In esecuzione: {command} …',
    jumps: 'Vai a una parte dell\'output',
    top: 'Inizio',
    end: 'Fine',
    jumpLabel: 'Vai a {part}',
    copy: 'Copia',
    copyLabel: 'Copia lo standard output',
    copied: 'Standard output copiato: {size} byte.',
    copyTooLarge: 'Questo output è di {size}: troppo grande da copiare. Conviene salvarlo.',
    copyRefused: 'Il browser non ha permesso alla pagina di copiare: selezionare l\'output e copiarlo a mano, oppure salvarlo.',
    save: 'Salva',
    saveLabel: 'Salva lo standard output come file di testo',
    summary: '{command}: {lines} righe, stato d\'uscita {status}.',
    summaryCut: '{command}: {lines} righe conservate, il resto non è stato scritto.',
    stopped: '{command} è stato fermato. La directory è com\'era prima dell\'esecuzione.',
    failed: '{command} non è stato eseguito ({error}). La directory è com\'era prima dell\'esecuzione.',
    cutNote: 'La pagina conserva i primi {limit} dell\'output di un programma: il programma è stato fermato lì, e il resto non viene mostrato.',
    tooLarge: 'Il dump di {file} sarà di al massimo {size}; la pagina ne conserva i primi {limit}.',
    printTooLong: 'Questo output ha {lines} righe, troppe da stampare: conviene salvarlo.',
    refused: 'Non eseguito: {reason}',
    uploaded: '{name} messo nella directory: {size} byte.',
    removed: '{name} rimosso dalla directory.',
    uploadTooLarge: '{name} è di {size}: la pagina contiene file di al massimo {limit}. La directory non è cambiata.',
    kept: 'La directory è conservata nella memoria del browser per questa pagina, anche dopo un ricaricamento, e tutte le schede della pagina la condividono.',
    notKept: 'Questo browser non dà memoria alla pagina: la directory si perde quando la pagina viene chiusa.',
    emptyFolder: 'Svuota la directory',
    emptied: 'La directory è vuota.',
    otherTab: 'La directory è stata modificata in un\'altra scheda della pagina.',
    missingFeature: 'A questo browser manca {feature}, che serve alla pagina per eseguire i programmi. Basta un browser più recente.',
    footer: 'Mostrabyte e Preparadati, compilati per WebAssembly ed eseguiti con ' +
      'browser_wasi_shim. Licenza MIT.',
  },
};

// The programs' locale for each language of the page, so that their
// messages follow it; both take UTF-8, as the page's terminal does.
export const PROGRAM_LOCALES = { en: 'en_US.UTF-8', it: 'it_IT.UTF-8' };

// A text of the language, its {names} filled in from params.
export function t(language, key, params = {}) {
  const text = TEXTS[language]?.[key] ?? TEXTS.en[key];
  if (text === undefined) throw new Error(`no text ${key}`);
  return text.replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}

// The language remembered from an earlier visit, else Italian where the
// browser's preferred languages name Italian before English, else English.
export function chooseLanguage(preferred = [], saved = null) {
  if (LANGUAGES.includes(saved)) return saved;
  for (const tag of preferred) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (LANGUAGES.includes(primary)) return primary;
  }
  return 'en';
}

// Puts the language's texts into the page under root, and its lang.
export function applyTexts(root, language) {
  root.documentElement.lang = language;
  root.title = t(language, 'title');
  for (const element of root.querySelectorAll('[data-text]')) {
    element.textContent = t(language, element.dataset.text);
  }
  for (const element of root.querySelectorAll('[data-html]')) {
    element.innerHTML = t(language, element.dataset.html);
  }
  for (const element of root.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', t(language, element.dataset.label));
  }
}
