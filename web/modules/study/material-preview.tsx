import { Download, ExternalLink, FileText, Image as ImageIcon, Sparkles, X } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { NoticeLine } from './notice-line';
import { OriginalPane } from './original-pane';
import { StudyModal } from './study-modal';
import { extensionLabel, materialKind } from './study-rules';
import type { StudyMaterial } from './study-types';
import { useMaterialPreview } from './use-material-preview';

interface Props {
  material: StudyMaterial;
  onClose: () => void;
  onUpdated: (material: StudyMaterial) => void;
}

const DOWNLOAD_URL_LIFETIME_MS = 5000;

const viewTab = (selected: boolean) => (selected ? PRIMARY_BUTTON : SECONDARY_BUTTON);

/** Saves `url` under `name` through a temporary link. */
function saveAs(url: string, name: string) {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
}

/** The worksheet as it looks, or its recognised text, with AI vision, open and download. */
export function MaterialPreview({ material: initial, onClose, onUpdated }: Props) {
  const { tx } = useLocale();
  const { material, setMaterial, original } = useMaterialPreview(initial);
  const [view, setView] = useState<'original' | 'text'>('original');
  const [visionRunning, setVisionRunning] = useState(false);
  const [notice, setNotice] = useState('');
  const kind = materialKind(material.file_ext);
  const visual = kind !== 'document';

  const runVision = async () => {
    setVisionRunning(true);
    try {
      const updated = await api.aiVisionParseStudyMaterial<StudyMaterial>(material.id, 8);
      setMaterial(updated);
      onUpdated(updated);
      setView('text');
      setNotice(
        fillPlaceholders(
          tx('AI 视觉精解完成（共提取 {text_length} 字，已永久缓存并自动用于出题）', 'AI Vision extracted {text_length} chars and cached locally'),
          { text_length: updated.text_length },
        ),
      );
    } catch (failure) {
      setNotice(errorText(failure));
    } finally {
      setVisionRunning(false);
    }
  };

  const download = async () => {
    const name = material.rel_path.split('/').pop() || `${material.title}${material.file_ext}`;
    try {
      if (original.objectUrl) return saveAs(original.objectUrl, name);
      const url = URL.createObjectURL(await api.fetchStudyMaterialBlob(material.id));
      saveAs(url, name);
      window.setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
    } catch (failure) {
      setNotice(errorText(failure));
    }
  };

  const openInWindow = () => {
    const url = original.objectUrl ?? original.imageSource;
    if (url) window.open(url, '_blank', 'noopener');
  };

  const Icon = kind === 'image' ? ImageIcon : FileText;
  return (
    <StudyModal label={material.title} onClose={onClose}>
      <div className="flex flex-wrap items-center gap-2 border-b border-slate-800 p-3">
        <Icon size={18} aria-hidden="true" className="text-indigo-300" />
        <h3 className="min-w-0 flex-1 text-sm font-semibold break-words text-slate-100">{material.title}</h3>
        <span className="text-xs text-slate-400">
          {material.subject} · {extensionLabel(material.file_ext)}
          {material.page_count ? ` · ${material.page_count} ${tx('页', 'p')}` : ''}
        </span>
        {visual && (
          <button
            type="button"
            className={SECONDARY_BUTTON}
            disabled={visionRunning}
            title={tx(
              '调用当前默认多模态大模型精准还原数学公式与题目（消耗少量 Token，永久缓存）',
              'Use default multimodal LLM to transcribe math formulas & questions precisely',
            )}
            onClick={() => void runVision()}
          >
            <Sparkles size={14} aria-hidden="true" />
            {visionRunning ? tx('AI 识图中...', 'Recognizing...') : tx('AI 视觉精解', 'AI Vision')}
          </button>
        )}
        {visual && (
          <button type="button" className={SECONDARY_BUTTON} title={tx('在新窗口全屏打开', 'Open in new tab')} onClick={openInWindow}>
            <ExternalLink size={14} aria-hidden="true" />
            {tx('新窗口', 'Open')}
          </button>
        )}
        <button type="button" className={SECONDARY_BUTTON} title={tx('下载原文件', 'Download original')} onClick={() => void download()}>
          <Download size={14} aria-hidden="true" />
          {tx('下载', 'Download')}
        </button>
        <button type="button" aria-label="Close preview" className={SECONDARY_BUTTON} onClick={onClose}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      <div className="space-y-2 p-3">
        <NoticeLine notice={notice} onClose={() => setNotice('')} />
        <div role="tablist" className="flex gap-2">
          <button type="button" role="tab" aria-selected={view === 'original'} className={viewTab(view === 'original')} onClick={() => setView('original')}>
            {tx('原貌预览', 'Original')}
          </button>
          <button type="button" role="tab" aria-selected={view === 'text'} className={viewTab(view === 'text')} onClick={() => setView('text')}>
            {fillPlaceholders(tx('提取文本 ({text_length}字)', 'Text ({text_length})'), { text_length: material.text_length })}
          </button>
        </div>
      </div>
      <div className="min-h-0 flex-1 overflow-auto px-3 pb-3">
        {view === 'original' ? (
          <OriginalPane material={material} original={original} onShowText={() => setView('text')} />
        ) : material.extracted_text ? (
          <pre className="font-mono text-xs whitespace-pre-wrap text-slate-200">{material.extracted_text}</pre>
        ) : (
          <div className="space-y-2 text-sm text-slate-400">
            <p>{material.parse_error || tx('当前尚未提取出文本内容。', 'No extracted text available yet.')}</p>
            {visual && (
              <button type="button" className={SECONDARY_BUTTON} disabled={visionRunning} onClick={() => void runVision()}>
                {tx('立即用 AI 视觉精解识别题目', 'Run AI Vision Now')}
              </button>
            )}
          </div>
        )}
      </div>
    </StudyModal>
  );
}
