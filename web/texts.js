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
    asciiOnly: 'Type the argument in ASCII characters, as in a console.',
    cut: '[the page keeps no more than {mib} MiB of output]',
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
    asciiOnly: 'Scrivere l\'argomento in caratteri ASCII, come in una console.',
    cut: '[la pagina non conserva più di {mib} MiB di output]',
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
